// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace skarvel {

// What a command remarks besides its outcome (a manifest it could not write or read, parts
// it left out, the values behind a checksum warning): the command line prints each on
// standard error; the window shows them in the command's closing box, below its text.
class CommandNotes {
public:
    virtual ~CommandNotes() = default;
    virtual void Note(const std::string& text) = 0;
};

class NoNotes final : public CommandNotes {
public:
    void Note(const std::string&) override {}
};

// Keeps the notes of a command until it has ended.
class KeptNotes final : public CommandNotes {
public:
    void Note(const std::string& text) override { notes_.push_back(text); }

    // The text with the notes below it, after a blank line, one a line.
    std::string Below(const std::string& text) const {
        if (notes_.empty()) return text;
        std::string shown = text + "\n";
        for (const std::string& note : notes_) shown += "\n" + note;
        return shown;
    }

private:
    std::vector<std::string> notes_;
};

}  // namespace skarvel
