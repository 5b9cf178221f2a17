// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace skarvel {

// A yes-or-no question before a command replaces what is on disk: the window asks the user
// (no is the default), the command line answers from its --force option.
class Confirmation {
public:
    virtual ~Confirmation() = default;
    virtual bool Confirm(const std::string& question) = 0;
};

}  // namespace skarvel
