// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/SizeTexts.h"

#include <cmath>
#include <limits>

#include "base/Errors.h"
#include "base/Translation.h"

namespace skarvel {
namespace {

// Amounts are kept in ten-thousandths, so 1.5 is 15000.
constexpr std::int64_t kTenThousandths = 10000;
constexpr double kKilobytesPerMegabyte = 1000.0;
constexpr double kKilobytesPerGigabyte = 1000000.0;

// Rounds numerator / 2^shift to the nearest integer, ties to even.
unsigned __int128 ShiftRightRoundingHalfEven(unsigned __int128 numerator, int shift) {
    if (shift <= 0) return numerator;
    if (shift >= 127) return 0;  // the numerator is far below half of 2^shift
    const unsigned __int128 one = 1;
    unsigned __int128 quotient = numerator >> shift;
    // Example: 6 / 4 gives quotient 1 with remainder 2, which equals half; 1 is odd, so 2. For 10
    // / 4 the quotient 2 is even and stays.
    const unsigned __int128 remainder = numerator & ((one << shift) - 1);
    const unsigned __int128 half = one << (shift - 1);
    if (remainder > half || (remainder == half && (quotient & 1) != 0)) ++quotient;
    return quotient;
}

std::string TwoDigits(std::uint64_t value) {
    // Expects a value below 100; the caller passes hundredths % 100.
    return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// The unit's word is the catalog's; the number stays as the rule makes it.
std::string SizeText(double value, const char* unit, std::string_view decimalSeparator) {
    return NumberText(value, decimalSeparator) + " " + _(unit);
}

}  // namespace

double KilobyteValue(std::int64_t byteCount) {
    // These bounds keep byteCount × 10000 inside 64 bits.
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max() / kTenThousandths;
    constexpr std::int64_t kSmallest = std::numeric_limits<std::int64_t>::min() / kTenThousandths;
    if (byteCount > kLargest || byteCount < kSmallest) {
        throw EConvertError::NotAFloat(std::to_string(byteCount));
    }
    // Within that range every count is exact in a double, and so is the division by 1024.
    return static_cast<double>(byteCount) / 1024.0;
}

std::int64_t FixedPointAmount(double value) {
    if (!std::isfinite(value)) throw EOverflow();
    if (value == 0.0) return 0;
    int exponent = 0;
    // `frexp` gives a fraction in [0.5, 1); scaling by 2^53 makes it an exact integer. For 1.5 the
    // mantissa is 0.75 × 2^53 with exponent −52, and × 10000 shifted right by 52 gives 15000.
    const double fraction = std::frexp(value, &exponent);  // value = fraction × 2^exponent
    constexpr int kMantissaBits = std::numeric_limits<double>::digits;
    const auto mantissa = static_cast<std::int64_t>(std::ldexp(fraction, kMantissaBits));
    exponent -= kMantissaBits;  // now value = mantissa × 2^exponent exactly

    const bool negative = mantissa < 0;
    unsigned __int128 magnitude =
        static_cast<unsigned __int128>(negative ? -mantissa : mantissa) * kTenThousandths;
    if (exponent >= 0) {
        if (exponent > 63) throw EOverflow();
        magnitude <<= exponent;
    } else {
        magnitude = ShiftRightRoundingHalfEven(magnitude, -exponent);
    }
    // The result must fit a signed 64-bit amount.
    if (magnitude > static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max())) {
        throw EOverflow();
    }
    const auto amount = static_cast<std::int64_t>(magnitude);
    return negative ? -amount : amount;
}

std::string NumberText(double value, std::string_view decimalSeparator) {
    const std::int64_t amount = FixedPointAmount(value);
    const std::uint64_t magnitude =
        amount < 0 ? 0 - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
    std::uint64_t hundredths = magnitude / 100;
    const std::uint64_t rest = magnitude % 100;
    // Second rounding, half to even. Example: 35,000,000 bytes is 34179.6875 KiB, or 34.1796875
    // per 1000; that is 341797 ten-thousandths, hundredths 3417 with rest 97, so "34,18".
    if (rest > 50 || (rest == 50 && hundredths % 2 != 0)) ++hundredths;

    std::string text = std::to_string(hundredths / 100);
    text += decimalSeparator;
    text += TwoDigits(hundredths % 100);
    // An amount such as −40 rounds to 0 hundredths, so no "-" appears.
    if (amount < 0 && hundredths != 0) text.insert(0, "-");
    return text;
}

std::string TwoUnitSizeText(std::int64_t byteCount, std::string_view decimalSeparator) {
    const double kilobytes = KilobyteValue(byteCount);
    // Strictly above: exactly 1000 KiB (1,024,000 bytes) stays "1000,00 Кб".
    if (kilobytes > kKilobytesPerMegabyte) {
        return SizeText(kilobytes / kKilobytesPerMegabyte, N_("Мб"), decimalSeparator);
    }
    return SizeText(kilobytes, N_("Кб"), decimalSeparator);
}

std::string ThreeUnitSizeText(std::int64_t byteCount, std::string_view decimalSeparator) {
    const double kilobytes = KilobyteValue(byteCount);
    if (kilobytes <= kKilobytesPerMegabyte) return SizeText(kilobytes, N_("Кб"), decimalSeparator);
    // Example: 2,147,483,648 bytes is 2,097,152 KiB, at least a million, so it becomes 2.097152,
    // that is "2,10 Гб".
    if (kilobytes < kKilobytesPerGigabyte) {
        return SizeText(kilobytes / kKilobytesPerMegabyte, N_("Мб"), decimalSeparator);
    }
    return SizeText(kilobytes / kKilobytesPerGigabyte, N_("Гб"), decimalSeparator);
}

}  // namespace skarvel
