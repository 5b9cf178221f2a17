// SPDX-License-Identifier: GPL-3.0-or-later
// The rule every line of the command line is printed by, on its own: the other tests of the
// command line run the program, where a name with each kind of control character would need a
// file of that name.

#include "cli/PrintableText.h"

#include <gtest/gtest.h>

namespace skarvel::cli {
namespace {

using namespace std::string_literals;

TEST(PrintableText, ShowsControlCharactersAndBytesThatAreNoUtf8AsQuestionMarks) {
    const struct {
        const char* row;
        std::string text;
        std::string shown;
    } rows[] = {
        {"Ascii", "movie.avi", "movie.avi"},
        {"Cyrillic", "Фильм 1.avi", "Фильм 1.avi"},
        {"FourBytes", "\xF0\x9F\x8E\xAC.mkv", "\xF0\x9F\x8E\xAC.mkv"},
        {"Nul", "a\0b"s, "a?b"},
        {"TabAndNewline", "a\tb\nc\r", "a?b?c?"},
        {"TitleOfAWindow", "\x1b]0;owned\x07.avi", "?]0;owned?.avi"},
        {"ClearTheScreen", "\x1b[2J", "?[2J"},
        {"LastC0Control", "a\x1F" "b", "a?b"},
        {"Delete", "a\x7F" "b", "a?b"},
        {"FirstC1Control", "\xC2\x80", "?"},
        {"C1ControlSequenceIntroducer", "\xC2\x9B" "2J", "?2J"},
        {"NextLine", "a\xC2\x85" "b", "a?b"},
        {"LastC1Control", "\xC2\x9F", "?"},
        {"NoBreakSpaceIsNoControl", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
        {"ByteFF", "a\xFF" "b", "a?b"},
        {"Windows1251", "\xD4\xE8\xEB\xFC\xEC.avi", "?????.avi"},
        {"StrayContinuationBeforeALetter", "\x80Ф", "?Ф"},
        {"CutShortAtTheEnd", "ab\xD0", "ab?"},
        {"Overlong", "\xC0\xAF", "??"},
        {"Surrogate", "\xED\xA0\x80", "???"},
        {"Empty", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        EXPECT_EQ(PrintableText(row.text), row.shown);
    }
}

}  // namespace
}  // namespace skarvel::cli
