// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Translation.h"
#include "cli/Commands.h"
#include "cli/ReportPrinting.h"
#include "cli/TerminalLine.h"
#include "join/RepairSet.h"

namespace skarvel::cli {

// Order matters: Finish wipes the status line before the notes and the report are printed, and the
// exit code comes from PrintReport, given the caught signal, 0 when none came.
int RunRepair(const Invocation& invocation, StopSignals& signals) {
    PercentShown progress(_("Восстановление"));
    NotesOnStandardError notes;
    const Report report = RepairPartSet(invocation.operands[0], progress, signals, notes);
    progress.Finish();
    notes.Print();
    return PrintReport(report, invocation.quiet, signals.Signal());
}

}  // namespace skarvel::cli
