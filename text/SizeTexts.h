// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sizes as the window shows them: a number with two decimals and a unit. The units step by
// 1000 over a kilobyte of 1024 bytes, so "1 Мб" here is 1000 × 1024 bytes.

#include <cstdint>
#include <string>
#include <string_view>

namespace skarvel {

// The byte count / 1024. Counts whose ten-thousandths overflow 64 bits raise
// "'%s' is not a valid floating point value".
double KilobyteValue(std::int64_t byteCount);

// value × 10000, formed from the double's exact value, rounded to the nearest integer with
// ties to even.
std::int64_t FixedPointAmount(double value);

// At least one integer digit, the separator, exactly two decimals; no sign when the value
// rounds to zero hundredths. Rounds twice: to ten-thousandths, then to hundredths.
std::string NumberText(double value, std::string_view decimalSeparator);

// "… Кб" up to 1000 kilobytes, "… Мб" above.
std::string TwoUnitSizeText(std::int64_t byteCount, std::string_view decimalSeparator);

// "… Кб" up to 1000 kilobytes, "… Мб" below a million, "… Гб" from a million on.
std::string ThreeUnitSizeText(std::int64_t byteCount, std::string_view decimalSeparator);

}  // namespace skarvel
