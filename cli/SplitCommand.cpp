#include "cli/Commands.h"
#include "cli/ReportPrinting.h"
#include "cli/TerminalLine.h"
#include "platform/MessageProcessor.h"
#include "split/PartSize.h"
#include "split/SplitCommand.h"

namespace skarvel::cli {
namespace {

class PercentShown final : public ProgressIndicator {
public:
    void SetMaximum(int) override {}
    void SetPosition(int position) override { line_.Show("Разрезка: " + std::to_string(position) + "%"); }
    void Finish() { line_.Finish(); }

private:
    TerminalLine line_;
};

}  // namespace

int RunSplit(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments.size() > 2) return ShowUsage(false);
    const SplitRequest request{arguments[0],
                               arguments.size() > 1 ? arguments[1] : std::string(kDefaultPartSizeText)};
    PercentShown progress;
    NoMessages messages;
    const Report report = RunSplitCommand(request, progress, messages);
    progress.Finish();
    return PrintReport(report);
}

}  // namespace skarvel::cli
