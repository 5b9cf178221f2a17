#include <cstdio>

#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/TerminalLine.h"
#include "platform/MessageProcessor.h"
#include "split/PartSize.h"
#include "split/SplitEngine.h"

namespace skarvel::cli {
namespace {

class PercentShown final : public ProgressIndicator {
public:
    void SetMaximum(int) override {}
    void SetPosition(int position) override { line_.Show("Разрезка: " + std::to_string(position) + "%"); }

private:
    TerminalLine line_;
};

}  // namespace

int RunSplit(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments.size() > 2) return ShowUsage(false);
    const std::string& source = arguments[0];
    const std::string sizeText = arguments.size() > 1 ? arguments[1] : std::string(kDefaultPartSizeText);

    const std::int64_t partSize = ResolvePartSize(sizeText);
    SplitOutcome outcome = SplitOutcome::PartSizeInvalid;
    if (partSize != 0) {
        PercentShown progress;
        NoMessages messages;
        outcome = Split(source, partSize, progress, messages);
    }
    if (outcome == SplitOutcome::PartSizeInvalid) {
        std::fprintf(stderr, "%s\n", kPartSizeInvalidText);
        return kRefused;
    }
    std::puts(kSplitDoneText);
    return kSucceeded;
}

}  // namespace skarvel::cli
