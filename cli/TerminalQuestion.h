// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "base/Report.h"
#include "cli/StopSignals.h"
#include "frontend/Confirmation.h"

namespace skarvel::cli {

// The replace questions. --force answers yes beforehand; on a terminal (standard input and
// standard error both one) the question is asked and waits, as `cp -i` does: an answer that
// begins with д or y (either case) is yes, anything else no. Without a terminal nobody can
// answer, and the answer is no.
class TerminalQuestion final : public Confirmation {
public:
    TerminalQuestion(bool force, const StopSignals& signals);
    bool Confirm(const std::string& question) override;

    // The command's report as the command line tells it: a refusal the user gave on the
    // terminal needs no more words, one made for want of a terminal says how to replace; a
    // signal during the question stopped the command.
    Report Explained(const Report& report) const;

private:
    bool force_;
    const StopSignals& signals_;
    bool askedOnTerminal_ = false;
    bool stoppedWhileAsking_ = false;
};

// Whether a typed answer means yes.
bool IsYes(const std::string& answer);

}  // namespace skarvel::cli
