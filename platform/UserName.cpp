// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UserName.h"

#include <pwd.h>
#include <unistd.h>

namespace skarvel {

std::string UserName() {
    const passwd* user = ::getpwuid(::getuid());
    // A uid the system does not know gives a null entry, and then the result is empty.
    return user != nullptr && user->pw_name != nullptr ? user->pw_name : "";
}

}  // namespace skarvel
