// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace skarvel {

// The system's description of an error number, without trailing full stops, blanks and
// line breaks, as it goes into the open and create messages.
std::string SystemErrorText(int errorNumber);

}  // namespace skarvel
