// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace skarvel {

// What a command remarks besides its outcome (a manifest it could not write or read, parts
// it left out, the values behind a checksum warning): the command line prints each on
// standard error; the window has no place for them.
class CommandNotes {
public:
    virtual ~CommandNotes() = default;
    virtual void Note(const std::string& text) = 0;
};

class NoNotes final : public CommandNotes {
public:
    void Note(const std::string&) override {}
};

}  // namespace skarvel
