// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ReportPrinting.h"

#include <cstdio>

#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/PrintableText.h"
#include "cli/Usage.h"

namespace skarvel::cli {

void PrintProblem(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", kProgramName, PrintableText(text).c_str());
}

void NotesOnStandardError::Print() const {
    for (const std::string& note : notes_) PrintProblem(note);
}

int PrintReport(const Report& report, bool quiet, int stopSignal) {
    // A signal that came while the command refused or asked (nothing written then) ends it as
    // the signal would have ended its copy.
    if (stopSignal != 0 && report.kind != ReportKind::Done && report.kind != ReportKind::Stopped) {
        return PrintReport({ReportKind::Stopped, _(kStoppedText)}, quiet, stopSignal);
    }
    switch (report.kind) {
        case ReportKind::Done:
            if (!quiet) std::puts(PrintableText(report.commandLineText.empty() ? report.text : report.commandLineText).c_str());
            return kSucceeded;
        case ReportKind::Stopped:
            PrintProblem(report.text);
            return kStoppedBySignal + stopSignal;
        case ReportKind::Cancelled:
        case ReportKind::Warning:
        case ReportKind::Declined:
            break;
    }
    if (!report.text.empty()) PrintProblem(report.text);
    return kRefused;
}

}  // namespace skarvel::cli
