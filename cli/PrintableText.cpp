// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/PrintableText.h"

#include "text/Utf8.h"

namespace skarvel::cli {
namespace {

constexpr char kShownInstead = '?';

// C0 and C1 controls and DEL, and the marks that turn the direction of what follows them on a
// terminal (U+202E shows "exe.txt" for "txt.exe").
bool IsControl(char32_t code) {
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return true;
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

std::string PrintableText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        char32_t code = 0;
        const std::size_t length = WellFormedCharacterAt(text, code);
        if (length == 0 || IsControl(code)) {
            shown += kShownInstead;
        } else {
            shown.append(text.substr(0, length));
        }
        text.remove_prefix(length == 0 ? 1 : length);
    }
    return shown;
}

}  // namespace skarvel::cli
