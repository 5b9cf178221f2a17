// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Utf8.h"

namespace skarvel {

// Each non-continuation byte counts as one character. Dropping 1 from "aб" stops at the lead byte
// of "б" and leaves "a". Fewer characters than `count` gives an empty result.
std::string DropLastCharacters(std::string_view text, std::size_t count) {
    std::size_t end = text.size();
    while (count > 0 && end > 0) {
        --end;
        if (!IsContinuationByte(text[end])) --count;
    }
    if (count > 0) return {};
    return std::string(text.substr(0, end));
}

std::string FirstCharacter(std::string_view text) {
    if (text.empty()) return {};
    std::size_t end = 1;
    while (end < text.size() && IsContinuationByte(text[end])) ++end;
    return std::string(text.substr(0, end));
}

std::size_t WellFormedCharacterAt(std::string_view text, char32_t& code) {
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    // C0 and C1 are excluded because they can only start overlong pairs. F5 and above are
    // excluded, and a lone continuation byte gets length 0.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || length > text.size()) return 0;
    // `0x7F >> length` keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if (!IsContinuationByte(text[k])) return 0;
        code = (code << 6) | (static_cast<unsigned char>(text[k]) & 0x3F);
    }
    // Leads from C2 up rule out overlong pairs, so only three- and four-byte forms need the check.
    // Surrogates and values above 0x10FFFF fail as well.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

bool IsValidUtf8(std::string_view text) {
    char32_t code = 0;
    while (!text.empty()) {
        const std::size_t length = WellFormedCharacterAt(text, code);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string result;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Decoding does not validate: a lone continuation byte, or C0 and C1, is taken with length
        // 1 or 2 as the table gives it.
        int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        int taken = 1;
        while (taken < length && i + taken < text.size() && IsContinuationByte(text[i + taken])) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
            ++taken;
        }
        // A broken sequence keeps its lead byte as a character of its own.
        if (taken < length) code = lead;
        result.push_back(code);
        // Advancing by `taken` means the bytes after a broken lead are read again as starts of
        // their own.
        i += taken;
    }
    return result;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string result;
    for (char32_t c : text) {
        if (c < 0x80) {
            result.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            result.push_back(static_cast<char>(0xC0 | (c >> 6)));
            result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            result.push_back(static_cast<char>(0xE0 | (c >> 12)));
            result.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            result.push_back(static_cast<char>(0xF0 | (c >> 18)));
            result.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return result;
}

char32_t FoldCase(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    // 0xD7 is the multiplication sign and has no case; ß at 0xDF lies outside the range.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;   // Latin-1 capitals
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;              // А..Я
    // The Cyrillic capitals 0x400–0x40F are 0x50 below their small forms: Ё 0x401 becomes ё 0x451.
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;              // Ѐ..Џ, Ё among them
    return c;
}

std::u32string FoldCase(std::u32string_view text) {
    std::u32string folded(text);
    for (char32_t& c : folded) c = FoldCase(c);
    return folded;
}

}  // namespace skarvel
