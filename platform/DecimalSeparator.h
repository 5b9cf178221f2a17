// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace skarvel {

// The first character of the decimal symbol of the user's numeric locale (LC_NUMERIC and
// LANG, as the environment gives them), "." when it cannot be read. Read it again after the
// locale changes.
std::string DecimalSeparatorOfEnvironment();

}  // namespace skarvel
