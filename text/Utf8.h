// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Counting characters in UTF-8 text. Paths and texts are UTF-8 bytes; where a rule counts
// characters ("the last three characters", at most 10 characters in a box) it must never
// cut a character in two.

#include <cstddef>
#include <string>
#include <string_view>

namespace skarvel {

// True for the bytes that continue a character (10xxxxxx); every other byte starts one.
constexpr bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The text without its last `count` characters; empty when it has no more than that.
std::string DropLastCharacters(std::string_view text, std::size_t count);

// The first character of the text (all its bytes); empty for an empty text.
std::string FirstCharacter(std::string_view text);

// The length of the well-formed UTF-8 character at the text's start (no stray or missing
// continuation byte, no overlong form, no surrogate, nothing above U+10FFFF), with its code
// point in `code`; 0 when the text is empty or its first byte starts no such character.
std::size_t WellFormedCharacterAt(std::string_view text, char32_t& code);

// Whether the bytes are well-formed UTF-8 throughout.
bool IsValidUtf8(std::string_view text);

std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

// Lower case for comparing without regard to case: Latin and Cyrillic letters, which is
// what names and the boxes' lists hold.
char32_t FoldCase(char32_t c);
std::u32string FoldCase(std::u32string_view text);

}  // namespace skarvel
