// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a drop-down's text field completes typed characters from its list: the typed text is
// looked up at the start of the list's entries; the first entry that begins with it, in any
// case, becomes the text with the rest selected. Otherwise the character goes in as typed.

#include <cstddef>
#include <string>
#include <vector>

namespace skarvel {

inline constexpr char32_t kBackspace = 8;

struct ComboText {
    std::u32string text;
    std::size_t selectionStart = 0;   // the caret when nothing is selected
    std::size_t selectionLength = 0;
    int itemIndex = -1;               // the list entry that the text now is, -1 none
};

// The text field after one typed character: a printable character or kBackspace. A text
// already at `maxLength` characters takes no further inserted character.
ComboText ApplyTypedCharacter(const ComboText& before, char32_t typed, const std::vector<std::u32string>& list,
                              std::size_t maxLength);

}  // namespace skarvel
