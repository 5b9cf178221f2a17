// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's texts are written in Russian, and that is how they are kept in the code: they
// are the msgids of the catalogs of the gettext domain "skarvel" (po/<language>.po). A text is
// translated where it is shown, with _() around the constant or literal that holds it; a
// constant is marked with N_() where it is defined, so that xgettext finds it. A text built
// from pieces is one template with "%s" for each piece (Formatted), translated whole.
// Whether _() looks into the catalog at all is the language setup's choice
// (platform/Language.h): until it turns translation on, every text is shown as written.

#include <libintl.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace skarvel {

inline constexpr const char* kTextDomain = "skarvel";

// Off until the language setup finds the user's language is not Russian (nor C or POSIX).
inline bool& TranslationOn() {
    static bool on = false;
    return on;
}

inline const char* _(const char* text) { return TranslationOn() ? ::dgettext(kTextDomain, text) : text; }

// Marks a text for the catalog where it is defined; it is translated where it is shown.
constexpr const char* N_(const char* text) { return text; }

// `pattern` with each "%s" replaced by the next of `pieces`, in order; a "%s" without a piece
// left to take stays as it is.
inline std::string Formatted(std::string_view pattern, std::initializer_list<std::string_view> pieces) {
    std::string text;
    auto piece = pieces.begin();
    for (std::size_t at = 0; at < pattern.size();) {
        const std::size_t mark = pattern.find("%s", at);
        if (mark == std::string_view::npos || piece == pieces.end()) {
            text += pattern.substr(at);
            break;
        }
        text += pattern.substr(at, mark - at);
        text += *piece++;
        at = mark + 2;
    }
    return text;
}

}  // namespace skarvel
