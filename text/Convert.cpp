// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Convert.h"

#include "base/Errors.h"

namespace skarvel {
namespace {

// −1 marks any character that is not a hexadecimal digit, so callers reject the whole text.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hexadecimal digits give a 32-bit pattern ("$FFFFFFFF" is -1); a sign negates the pattern
// with 32-bit wrap-around.
std::optional<std::int32_t> HexadecimalValue(std::string_view digits, bool negative) {
    if (digits.empty()) return std::nullopt;
    std::uint32_t pattern = 0;
    for (char c : digits) {
        const int value = HexDigitValue(c);
        // A pattern above 0x0FFFFFFF would overflow 32 bits with one more digit. So "$FFFFFFFF"
        // passes, "$100000000" fails, and leading zeros cost nothing.
        if (value < 0 || pattern > 0x0FFFFFFFu) return std::nullopt;
        pattern = pattern * 16 + static_cast<std::uint32_t>(value);
    }
    // Unsigned negation wraps: "-$1" gives 0xFFFFFFFF, that is −1.
    return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
}

std::optional<std::int32_t> DecimalValue(std::string_view digits, bool negative) {
    if (digits.empty()) return std::nullopt;
    // The limits are asymmetric, so "-2147483648" is accepted and "2147483648" is not.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checking after every digit keeps the 64-bit value at or below limit × 10 + 9, so it
        // never overflows.
        if (value > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

std::optional<std::int32_t> TryStrToInt(std::string_view text) {
    // Only spaces are skipped; empty or all-space text gives nothing.
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::nullopt;
    text.remove_prefix(start);

    const bool negative = text.starts_with('-');
    // The sign comes before the prefix: "-0x10" is −16, while "0x-10" fails at the '-'.
    if (negative || text.starts_with('+')) text.remove_prefix(1);

    // "0x" is tested before the single "x"; a lone "0" falls through to decimal.
    if (text.starts_with("0x") || text.starts_with("0X")) return HexadecimalValue(text.substr(2), negative);
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
        return HexadecimalValue(text.substr(1), negative);
    }
    return DecimalValue(text, negative);
}

std::int32_t StrToInt(std::string_view text) {
    const std::optional<std::int32_t> value = TryStrToInt(text);
    if (!value) throw EConvertError::NotAnInteger(text);
    return *value;
}

}  // namespace skarvel
