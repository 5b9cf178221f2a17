// SPDX-License-Identifier: GPL-3.0-or-later
#include "split/SplitCommand.h"

#include "platform/FileStream.h"
#include "split/PartSize.h"

namespace skarvel {
namespace {

std::int64_t PartSizeOf(const SplitRequest& request) {
    if (request.partCount) {
        return PartSizeForCount(TFileStream::OpenForReading(request.source).Size(), *request.partCount);
    }
    return request.forms == PartSizeForms::CommandLine ? ResolveCommandLinePartSize(request.partSizeText)
                                                       : ResolvePartSize(request.partSizeText);
}

}  // namespace

Report RunSplitCommand(const SplitRequest& request, SplitFrontEnd& frontEnd) {
    const std::int64_t partSize = PartSizeOf(request);
    if (partSize == 0) return SplitReport(SplitOutcome::PartSizeInvalid, request.source);
    frontEnd.progress.SetMaximum(100);
    return SplitReport(Split(request.source, partSize, frontEnd, request.manifest, request.partCount), request.source);
}

}  // namespace skarvel
