// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Commands.h"
#include "cli/ReportPrinting.h"
#include "cli/TerminalLine.h"
#include "parts/Convert.h"
#include "split/PartSize.h"
#include "split/SplitCommand.h"

namespace skarvel::cli {
namespace {

SplitRequest RequestOf(const Invocation& invocation) {
    const std::vector<std::string>& operands = invocation.operands;
    SplitRequest request{operands[0], operands.size() > 1 ? operands[1] : std::string(kDefaultPartSizeText),
                         PartSizeForms::CommandLine};
    if (invocation.parts) request.partCount = StrToInt(*invocation.parts);
    if (invocation.noManifest) request.manifest = Manifest::LeaveOut;
    return request;
}

}  // namespace

int RunSplit(const Invocation& invocation, StopSignals& signals) {
    const SplitRequest request = RequestOf(invocation);
    PercentShown progress("Разрезка");
    ForceOption force(invocation.force);
    NotesOnStandardError notes;
    SplitFrontEnd frontEnd{progress, signals, force, notes};
    const Report report = RunSplitCommand(request, frontEnd);
    progress.Finish();
    notes.Print();
    return PrintReport(report, invocation.quiet, signals.Signal());
}

}  // namespace skarvel::cli
