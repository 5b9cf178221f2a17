// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Utf8.h"

#include <gtest/gtest.h>

namespace skarvel {
namespace {

// The length and code point of the character at the start, or 0 for every kind of ill-formed
// start: what the command line shows as "?" and what a terminal's answer is read by.
TEST(WellFormedCharacterAt, TakesOneWholeCharacterAndRefusesEveryIllFormedOne) {
    const struct {
        const char* row;
        std::string text;
        std::size_t length;
        char32_t code;
    } rows[] = {
        {"Ascii", "a", 1, U'a'},
        {"Delete", "\x7F", 1, 0x7F},
        {"OnlyTheFirstCharacter", "Фx", 2, 0x424},
        {"LeastOfTwoBytes", "\xC2\x80", 2, 0x80},
        {"LeastOfThreeBytes", "\xE0\xA0\x80", 3, 0x800},
        {"Euro", "€", 3, 0x20AC},
        {"BelowTheSurrogates", "\xED\x9F\xBF", 3, 0xD7FF},
        {"AboveTheSurrogates", "\xEE\x80\x80", 3, 0xE000},
        {"LeastOfFourBytes", "\xF0\x90\x80\x80", 4, 0x10000},
        {"Clapperboard", "\xF0\x9F\x8E\xAC", 4, 0x1F3AC},
        {"Greatest", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"Empty", "", 0, 0},
        {"OverlongTwoBytes", "\xC0\xAF", 0, 0},
        {"OverlongTwoBytesHighest", "\xC1\xBF", 0, 0},
        {"OverlongThreeBytes", "\xE0\x9F\xBF", 0, 0},
        {"OverlongFourBytes", "\xF0\x8F\xBF\xBF", 0, 0},
        {"FirstSurrogate", "\xED\xA0\x80", 0, 0},
        {"LastSurrogate", "\xED\xBF\xBF", 0, 0},
        {"AboveU10FFFF", "\xF4\x90\x80\x80", 0, 0},
        {"LeadAboveF4", "\xF5\x80\x80\x80", 0, 0},
        {"ByteFF", "\xFF", 0, 0},
        {"StrayContinuation", "\x80", 0, 0},
        {"LastContinuation", "\xBF" "a", 0, 0},
        {"TruncatedTwoBytes", "\xD0", 0, 0},
        {"TruncatedThreeBytes", "\xE2\x82", 0, 0},
        {"TruncatedFourBytes", "\xF0\x9F\x8E", 0, 0},
        {"MissingContinuationInside", "\xE2\x41\xAC", 0, 0},
        {"MissingContinuationAtTheEnd", "\xD0\x41", 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        char32_t code = 0;
        EXPECT_EQ(WellFormedCharacterAt(row.text, code), row.length);
        if (row.length > 0) {
            EXPECT_EQ(code, row.code);
        }
    }
    // A view that ends inside a character, its next byte a continuation beyond the view's end.
    char32_t code = 0;
    EXPECT_EQ(WellFormedCharacterAt(std::string_view("Фx").substr(0, 1), code), 0u);
}

// Characters are dropped whole, whatever their length in bytes.
TEST(DropLastCharacters, NeverCutsACharacter) {
    const struct {
        std::string text;
        std::size_t count;
        std::string left;
    } rows[] = {
        {"movie.001", 3, "movie."},
        {"фильм.001", 3, "фильм."},
        {"фильм", 3, "фи"},
        {"a€\xF0\x9F\x8E\xAC", 2, "a"},
        {"ф€\xF0\x9F\x8E\xAC", 3, ""},
        {"abc", 3, ""},
        {"ab", 3, ""},
        {"abc", 0, "abc"},
        {"", 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text + " less " + std::to_string(row.count));
        EXPECT_EQ(DropLastCharacters(row.text, row.count), row.left);
    }
}

TEST(FirstCharacter, TakesAllItsBytes) {
    EXPECT_EQ(FirstCharacter("фильм"), "ф");
    EXPECT_EQ(FirstCharacter("\xF0\x9F\x8E\xAC" "x"), "\xF0\x9F\x8E\xAC");
    EXPECT_EQ(FirstCharacter("a"), "a");
    EXPECT_EQ(FirstCharacter(""), "");
}

}  // namespace
}  // namespace skarvel
