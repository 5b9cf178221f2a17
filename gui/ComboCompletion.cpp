// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/ComboCompletion.h"

#include "text/Utf8.h"

namespace skarvel {
namespace {

// An entry shorter than `start` never matches; otherwise both case-folded prefixes are compared.
bool BeginsWithIgnoringCase(const std::u32string& entry, const std::u32string& start) {
    return entry.size() >= start.size() && FoldCase(entry.substr(0, start.size())) == FoldCase(start);
}

// A selection is deleted as a whole, or else the character before the caret; at the start of the
// text nothing changes. The text is then no longer a list entry.
ComboText DeleteBack(ComboText state) {
    if (state.selectionLength > 0) {
        state.text.erase(state.selectionStart, state.selectionLength);
    } else if (state.selectionStart > 0) {
        --state.selectionStart;
        state.text.erase(state.selectionStart, 1);
    }
    state.selectionLength = 0;
    state.itemIndex = -1;
    return state;
}

ComboText Insert(ComboText state, char32_t typed, std::size_t maxLength) {
    // The selection being replaced frees its length: with maxLength 8 and 8 characters, 2 of them
    // selected, 6 < 8 lets the character in.
    if (state.text.size() - state.selectionLength >= maxLength) return state;
    state.text.replace(state.selectionStart, state.selectionLength, 1, typed);
    ++state.selectionStart;
    state.selectionLength = 0;
    state.itemIndex = -1;
    return state;
}

}  // namespace

ComboText ApplyTypedCharacter(const ComboText& before, char32_t typed, const std::vector<std::u32string>& list,
                              std::size_t maxLength) {
    if (typed == kBackspace) return DeleteBack(before);

    // A selection is the completed tail that was offered, so it is dropped: for "Folder" with
    // "lder" selected, typing 'l' makes "Fol", which matches "Folder" again with "der" selected.
    // The first matching entry in list order wins, with its own case.
    const std::u32string candidate =
        (before.selectionLength > 0 ? before.text.substr(0, before.selectionStart) : before.text) + typed;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (BeginsWithIgnoringCase(list[i], candidate)) {
            return ComboText{list[i], candidate.size(), list[i].size() - candidate.size(), static_cast<int>(i)};
        }
    }
    // No entry begins with the candidate.
    return Insert(before, typed, maxLength);
}

}  // namespace skarvel
