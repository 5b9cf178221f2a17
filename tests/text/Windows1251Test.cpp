// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Windows1251.h"

#include <gtest/gtest.h>

#include "text/Utf8.h"

namespace skarvel {
namespace {

// All 128 upper bytes are fed in order, 0x80 to 0xFF, and each one must give exactly one
// character. Byte 0x98 has no character in the code page and is expected as U+FFFD.
TEST(Windows1251ToUtf8, ReadsEveryByteOfTheCodePage) {
    std::string upperHalf;
    for (int byte = 0x80; byte <= 0xFF; ++byte) upperHalf.push_back(static_cast<char>(byte));
    EXPECT_EQ(Windows1251ToUtf8(upperHalf),
              "ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏђ‘’“”•–—\uFFFD™љ›њќћџ\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї°±Ііґµ¶·ё№є»јЅѕї"
              "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя");
    // Bytes below 0x80 pass through unchanged.
    EXPECT_EQ(Windows1251ToUtf8("movie 1.avi"), "movie 1.avi");
}

// Checks the whole string. The Windows1251 row is a single-byte code page's text, whose bytes do
// not form valid UTF-8. The empty string counts as valid.
TEST(IsValidUtf8, TellsUtf8FromOtherBytes) {
    const struct {
        const char* name;
        std::string text;
        bool valid;
    } rows[] = {
        {"Ascii", "movie.avi", true},
        {"Cyrillic", "Фильм.avi", true},
        {"FourBytes", "\xF0\x9F\x8E\xAC", true},
        {"Empty", "", true},
        {"Windows1251", "\xD4\xE8\xEB\xFC\xEC.avi", false},
        {"StrayContinuation", "\x80", false},
        {"CutShort", "\xD0", false},
        {"Overlong", "\xC0\xAF", false},
        {"OverlongThreeBytes", "\xE0\x80\xAF", false},
        {"Surrogate", "\xED\xA0\x80", false},
        {"AboveUnicode", "\xF4\x90\x80\x80", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsValidUtf8(row.text), row.valid);
    }
}

}  // namespace
}  // namespace skarvel
