// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace skarvel {

// Whether a file name matches a mask the way a file search does: "*" any run of characters,
// "?" one character, letters compared without regard to case; several masks may be given,
// separated by ";".
bool MatchesMask(std::string_view name, std::string_view masks);

bool HasWildcard(std::string_view text);

}  // namespace skarvel
