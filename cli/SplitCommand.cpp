/*
 * Runs the split command from the command line. RequestOf turns the operands and -n into a
 * SplitRequest, and RunSplit hands it to RunSplitCommand together with a percent line, the stop
 * signals and the -f answer. It then wipes the line and prints the report, whose exit code takes
 * any caught signal.
 */
#include "cli/Commands.h"
#include "cli/ReportPrinting.h"
#include "cli/TerminalLine.h"
#include "platform/Convert.h"
#include "split/PartSize.h"
#include "split/SplitCommand.h"

namespace skarvel::cli {
namespace {

class PercentShown final : public ProgressIndicator {
public:
    // The engine's positions are shown directly as percentages, so the maximum it sets is ignored.
    void SetMaximum(int) override {}
    void SetPosition(int position) override { line_.Show("Разрезка: " + std::to_string(position) + "%"); }
    void Finish() { line_.Finish(); }

private:
    TerminalLine line_;
};

SplitRequest RequestOf(const Invocation& invocation) {
    const std::vector<std::string>& operands = invocation.operands;
    SplitRequest request{operands[0], operands.size() > 1 ? operands[1] : std::string(kDefaultPartSizeText),
                         PartSizeForms::CommandLine, std::nullopt};
    if (invocation.parts) request.partCount = StrToInt(*invocation.parts);
    return request;
}

}  // namespace

int RunSplit(const Invocation& invocation, StopSignals& signals) {
    const SplitRequest request = RequestOf(invocation);
    PercentShown progress;
    ForceOption force(invocation.force);
    SplitFrontEnd frontEnd{progress, signals, force};
    const Report report = RunSplitCommand(request, frontEnd);
    progress.Finish();
    return PrintReport(report, invocation.quiet, signals.Signal());
}

}  // namespace skarvel::cli
