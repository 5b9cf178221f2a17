// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/ComboCompletion.h"

#include <gtest/gtest.h>

#include "text/Utf8.h"

namespace skarvel {
namespace {

// Each UTF-8 literal is decoded to UTF-32, so a Cyrillic letter counts as one character when
// entries are compared with typed text.
std::vector<std::u32string> Decoded(std::initializer_list<const char*> entries) {
    std::vector<std::u32string> list;
    for (const char* entry : entries) list.push_back(DecodeUtf8(entry));
    return list;
}

// The lists of the window's two drop-downs.
std::vector<std::u32string> PartSizeList() {
    // After decoding, the units "Кб." and "Мб." are three characters each, like "Гб.".
    return Decoded({"640Кб.", "1.4Мб.", "10Мб.", "100Мб.", "185Мб.", "640Мб.", "700Мб.", "800Мб.", "1.4Гб.",
                    "3.0Гб.", "4.7Гб."});
}

std::vector<std::u32string> ExtensionList() {
    return Decoded({"avi", "wmv", "mpeg", "mp3", "wma", "wav", "exe", "txt", "doc", "rar", "zip", "pdf"});
}

// Each row is one typing scenario, checked by marking the box's text before and after the typed
// characters.
struct TypingRow {
    const char* name;
    bool partSizes;        // which box: the part sizes (10 characters) or the extensions (5)
    const char* before;    // "[" and "]" mark the selection, "|" the caret
    const char* typed;     // "\b" is backspace
    const char* after;
};

// This makes gtest print the row's name in failure messages instead of its raw bytes.
void PrintTo(const TypingRow& row, std::ostream* out) { *out << row.name; }

// Reads "ab[cd]" or "ab|cd" into a text with its selection.
ComboText Parse(const char* marked) {
    // Markers are not added to the text. "[" or "|" sets the selection start at the text's length
    // so far, and "]" sets the length from that start. For example, "10[Мб.]" gives text "10Мб.",
    // start 2 and length 3.
    ComboText state;
    const std::u32string text = DecodeUtf8(marked);
    for (char32_t c : text) {
        if (c == U'[' || c == U'|') {
            state.selectionStart = state.text.size();
        } else if (c == U']') {
            state.selectionLength = state.text.size() - state.selectionStart;
        } else {
            state.text.push_back(c);
        }
    }
    // With no marker at all, the caret goes after the last character, so "" gives an empty text
    // with the caret at 0.
    if (text.find_first_of(U"[|") == std::u32string::npos) state.selectionStart = state.text.size();
    return state;
}

// This undoes Parse. It always writes a marker, which is why rows that end with no completion
// still read like "1000|".
std::string Show(const ComboText& state) {
    std::u32string shown = state.text;
    if (state.selectionLength > 0) {
        // The "]" goes in first, at the selection's end, so inserting "[" at the start does not
        // move it.
        shown.insert(state.selectionStart + state.selectionLength, 1, U']');
        shown.insert(state.selectionStart, 1, U'[');
    } else {
        shown.insert(state.selectionStart, 1, U'|');
    }
    return EncodeUtf8(shown);
}

class CompletionTest : public ::testing::TestWithParam<TypingRow> {};

TEST_P(CompletionTest, TypedCharactersCompleteFromTheList) {
    const TypingRow& row = GetParam();
    const auto list = row.partSizes ? PartSizeList() : ExtensionList();
    ComboText state = Parse(row.before);
    // Each decoded code point is applied in turn, each result feeding the next call. The "\b" is
    // the single character U+0008.
    for (char32_t typed : DecodeUtf8(row.typed)) state = ApplyTypedCharacter(state, typed, list, row.partSizes ? 10 : 5);
    EXPECT_EQ(Show(state), row.after);
}

// For example, "1" takes the first entry beginning with "1", "1.4Мб.", and selects the added tail.
// "1000" begins no entry, so only the caret follows the text. The last argument names each case
// after the row's name field.
INSTANTIATE_TEST_SUITE_P(
    Rows, CompletionTest,
    ::testing::Values(
        TypingRow{"OneGivesTheFloppy", true, "", "1", "1[.4Мб.]"},
        TypingRow{"OneZeroGivesTenMegabytes", true, "", "10", "10[Мб.]"},
        TypingRow{"OneZeroZeroGivesAHundred", true, "", "100", "100[Мб.]"},
        TypingRow{"AFurtherZeroReplacesTheUnit", true, "", "1000", "1000|"},
        TypingRow{"KilobytesStayANumber", true, "", "1024", "1024|"},
        TypingRow{"SixIsTheFirstEntryBeginningWithSix", true, "", "6", "6[40Кб.]"},
        TypingRow{"SixFourZeroStaysOnThatEntry", true, "", "640", "640[Кб.]"},
        TypingRow{"TwoMatchesNothing", true, "", "2", "2|"},
        TypingRow{"CaretAfterAPresetUsesTheWholeText", true, "10Мб.|", "5", "10Мб.5|"},
        TypingRow{"CaretInsideWithoutSelectionUsesTheWholeTextToo", true, "1|0Мб.", "5", "15|0Мб."},
        TypingRow{"SelectionOfEverythingStartsAfresh", true, "[10Мб.]", "7", "7[00Мб.]"},
        TypingRow{"TenCharactersAtMost", true, "1234567890|", "1", "1234567890|"},
        TypingRow{"BackspaceDeletesTheSelection", true, "10[Мб.]", "\b", "10|"},
        TypingRow{"BackspaceDeletesBeforeTheCaret", true, "102|4", "\b", "10|4"},
        TypingRow{"BackspaceAtTheStartDoesNothing", true, "|10", "\b", "|10"},
        TypingRow{"MGivesMpeg", false, "", "m", "m[peg]"},
        TypingRow{"MpThreeGivesMpThree", false, "", "mp3", "mp3|"},
        TypingRow{"MkIsTheUsersOwn", false, "", "mk", "mk|"},
        TypingRow{"CaseDoesNotMatterTheEntryWins", false, "", "MP", "mp[eg]"},
        TypingRow{"FiveCharactersAtMost", false, "abcde|", "f", "abcde|"},
        TypingRow{"SelectionMakesRoomAtTheLimit", false, "ab[cde]", "f", "abf|"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Completion, NamesTheListEntryThatTheTextBecame) {
    // Typing "w" into an empty box completes to "wmv", the first entry in list order that begins
    // with "w", and itemIndex gives its index, 1.
    const ComboText state = ApplyTypedCharacter(ComboText{}, U'w', ExtensionList(), 5);
    EXPECT_EQ(state.itemIndex, 1);  // "wmv", before "wma" and "wav"
    // "wx" begins no entry, so itemIndex falls back to -1.
    EXPECT_EQ(ApplyTypedCharacter(state, U'x', ExtensionList(), 5).itemIndex, -1);
}

}  // namespace
}  // namespace skarvel
