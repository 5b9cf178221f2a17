// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text to a 32-bit integer: leading blanks, one sign, decimal digits or a
// hexadecimal pattern after "$", "x" or "0x"; nothing may follow.

#include <cstdint>
#include <optional>
#include <string_view>

namespace skarvel {

std::optional<std::int32_t> TryStrToInt(std::string_view text);

// Raises "'%s' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

}  // namespace skarvel
