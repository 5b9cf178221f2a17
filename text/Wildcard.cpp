// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Wildcard.h"

#include <string>

#include "text/Utf8.h"

namespace skarvel {
namespace {

// Backtracking to the last "*" only: linear for the masks a user types.
bool MatchesOne(std::u32string_view name, std::u32string_view mask) {
    // n and m walk the name and the mask; starMask holds the mask position of the latest "*" and
    // starName the name position that star's run has reached, so a mismatch can retry with the
    // star taking one more character.
    std::size_t n = 0, m = 0;
    std::size_t starMask = std::u32string_view::npos, starName = 0;
    while (n < name.size()) {
        // "?" and equal characters are tried before "*", so a "*" in the name is consumed as an
        // ordinary character by a "*" in the mask.
        if (m < mask.size() && (mask[m] == U'?' || mask[m] == name[n])) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == U'*') {
            starMask = m++;
            starName = n;
        } else if (starMask != std::u32string_view::npos) {
            // Backtracking example: for "abc" against "a*c", "b" fails against "c", so m returns
            // to 2 and n to 2, the star now covers "b", and "c" then matches.
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == U'*') ++m;
    return m == mask.size();
}

}  // namespace

bool MatchesMask(std::string_view name, std::string_view masks) {
    // The name is decoded and folded once; each mask is folded as it is tried.
    const std::u32string foldedName = FoldCase(DecodeUtf8(name));
    while (true) {
        const std::size_t separator = masks.find(';');
        const std::string_view mask = masks.substr(0, separator);
        // Empty masks, as in "a;;b" or after a trailing ";", are skipped and never match.
        if (!mask.empty() && MatchesOne(foldedName, FoldCase(DecodeUtf8(mask)))) return true;
        if (separator == std::string_view::npos) return false;
        masks.remove_prefix(separator + 1);
    }
}

// A byte check is enough: "*" and "?" are ASCII, and bytes inside a multibyte UTF-8 character are
// all 0x80 or above.
bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

}  // namespace skarvel
