// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a command tells the user when it ends: the window shows it in a box, the command line
// prints it and sets its exit code from its kind.

#include <string>

#include "base/Translation.h"

namespace skarvel {

enum class ReportKind {
    Done,       // the information box; standard output and exit 0
    Cancelled,  // the information box; the user cancelled a question of the command
    Warning,    // the warning box; the program refused, or found the result wrong
    Declined,   // no box: the user said no to replacing a file, nothing was written
    Stopped,    // no box: the user stopped the command, what it wrote is removed
};

// What a stopped command says, in the window and on the command line.
inline constexpr const char* kStoppedText = N_("Операция прервана!");

struct Report {
    ReportKind kind;
    std::string text;
    // The command line's line instead of the text, when it tells more: the file a join made.
    std::string commandLineText = {};
};

}  // namespace skarvel
