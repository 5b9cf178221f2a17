// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Commands.h"
#include "cli/ReportPrinting.h"
#include "cli/TerminalLine.h"
#include "join/VerifySet.h"

namespace skarvel::cli {
// Same steps as RunRepair, with VerifyPartSet: the status line is wiped before the notes and the
// report, and the exit code takes the signal caught during the check.
int RunVerify(const Invocation& invocation, StopSignals& signals) {
    PercentShown progress("Проверка");
    NotesOnStandardError notes;
    const Report report = VerifyPartSet(invocation.operands[0], progress, signals, notes);
    progress.Finish();
    notes.Print();
    return PrintReport(report, invocation.quiet, signals.Signal());
}

}  // namespace skarvel::cli
