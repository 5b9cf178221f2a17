// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/CommandLine.h"
#include "cli/StopSignals.h"
#include <string>
#include <vector>

#include "frontend/CommandNotes.h"

namespace skarvel::cli {

// Each runs its command and returns the exit code.
int RunSplit(const Invocation& invocation, StopSignals& signals);
int RunJoin(const Invocation& invocation, StopSignals& signals);
int RunVerify(const Invocation& invocation, StopSignals& signals);
int RunRepair(const Invocation& invocation, StopSignals& signals);

// The commands' notes, kept while the progress line is shown and then printed on standard
// error, each after the program's name.
class NotesOnStandardError final : public CommandNotes {
public:
    void Note(const std::string& text) override { notes_.push_back(text); }
    void Print() const;

private:
    std::vector<std::string> notes_;
};

}  // namespace skarvel::cli
