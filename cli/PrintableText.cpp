// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/PrintableText.h"

#include "text/Utf8.h"

namespace skarvel::cli {
namespace {

constexpr char kShownInstead = '?';

// C0 controls below 0x20, DEL, and the C1 range 0x80–0x9F.
bool IsControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

}  // namespace

std::string PrintableText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        char32_t code = 0;
        const std::size_t length = WellFormedCharacterAt(text, code);
        // A length of 0 marks a byte that starts no well-formed character: one '?' stands for it.
        if (length == 0 || IsControl(code)) {
            shown += kShownInstead;
        } else {
            shown.append(text.substr(0, length));
        }
        // Only that one byte is dropped, so the scan picks up again at the next byte.
        text.remove_prefix(length == 0 ? 1 : length);
    }
    return shown;
}

}  // namespace skarvel::cli
