// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Windows1251.h"

#include <array>

#include "text/Utf8.h"

namespace skarvel {
namespace {

// 0x80 to 0xBF; from 0xC0 on the code page holds А to я in order.
constexpr std::array<char16_t, 64> kUpperHalf = {
    u'\u0402', u'\u0403', u'\u201A', u'\u0453', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u20AC', u'\u2030', u'\u0409', u'\u2039', u'\u040A', u'\u040C', u'\u040B', u'\u040F',
    u'\u0452', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\uFFFD', u'\u2122', u'\u0459', u'\u203A', u'\u045A', u'\u045C', u'\u045B', u'\u045F',
    u'\u00A0', u'\u040E', u'\u045E', u'\u0408', u'\u00A4', u'\u0490', u'\u00A6', u'\u00A7',
    u'\u0401', u'\u00A9', u'\u0404', u'\u00AB', u'\u00AC', u'\u00AD', u'\u00AE', u'\u0407',
    u'\u00B0', u'\u00B1', u'\u0406', u'\u0456', u'\u0491', u'\u00B5', u'\u00B6', u'\u00B7',
    u'\u0451', u'\u2116', u'\u0454', u'\u00BB', u'\u0458', u'\u0405', u'\u0455', u'\u0457',
};

// Three ranges: bytes below 0x80 keep their value, 0x80 to 0xBF go through the table, and 0xC0 to
// 0xFF count up from U+0410, so 0xC1 gives U+0411 and 0xFF gives U+044F.
char32_t CodePointOf(unsigned char byte) {
    if (byte < 0x80) return byte;
    if (byte < 0xC0) return kUpperHalf[byte - 0x80];
    return U'\u0410' + (byte - 0xC0);
}

}  // namespace

std::string Windows1251ToUtf8(std::string_view text) {
    std::u32string decoded;
    decoded.reserve(text.size());
    // Each byte is exactly one character, so the reserve is exact; the cast keeps bytes above 0x7F
    // from turning negative where char is signed.
    for (const char byte : text) decoded.push_back(CodePointOf(static_cast<unsigned char>(byte)));
    return EncodeUtf8(decoded);
}

}  // namespace skarvel
