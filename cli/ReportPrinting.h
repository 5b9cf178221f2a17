// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "base/Report.h"

namespace skarvel::cli {

// One line on standard error, after the program's name, its control characters shown as "?".
void PrintProblem(const std::string& text);

// Prints what the command tells: the completion on standard output (none when `quiet`),
// anything else on standard error; control characters show as "?". Returns the exit code of its
// kind; a stopped command's is that of the signal that stopped it, and so is that of a command
// that ended otherwise than done once a stop signal had come (a question it was waiting on).
int PrintReport(const Report& report, bool quiet, int stopSignal);

}  // namespace skarvel::cli
