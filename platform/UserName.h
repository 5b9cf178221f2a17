// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The login name of the user the program runs as, under which the desktop mounts that user's
// removable disks.

#include <string>

namespace skarvel {

// Empty when the system knows no name for the user.
std::string UserName();

}  // namespace skarvel
