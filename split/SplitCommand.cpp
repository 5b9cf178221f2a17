#include "split/SplitCommand.h"

#include "split/PartSize.h"
#include "split/SplitEngine.h"

namespace skarvel {

Report RunSplitCommand(const SplitRequest& request, ProgressIndicator& progress, MessageProcessor& messages) {
    const std::int64_t partSize = ResolvePartSize(request.partSizeText);
    if (partSize == 0) return SplitReport(SplitOutcome::PartSizeInvalid);
    progress.SetMaximum(100);
    return SplitReport(Split(request.source, partSize, progress, messages));
}

}  // namespace skarvel
