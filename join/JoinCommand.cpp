// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/JoinCommand.h"

#include <limits>

#include "join/JoinEngine.h"
#include "platform/FileSizeQuery.h"
#include "set/ManifestBeside.h"
#include "set/PartSet.h"
#include "text/PathComponents.h"

namespace skarvel {
namespace {

// The set's parts as the manifest's size and the first part's size give them; the last one
// may be smaller.
std::optional<int> PartCountOf(const PartSetManifest& manifest, std::int64_t firstPartSize) {
    if (manifest.size == 0) return 1;
    if (firstPartSize <= 0) return std::nullopt;
    const std::int64_t count = manifest.size / firstPartSize + (manifest.size % firstPartSize != 0 ? 1 : 0);
    if (count > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(count);
}

}  // namespace

Report RunJoinCommand(const JoinRequest& request, JoinFrontEnd& frontEnd) {
    const bool separateFolder = frontEnd.options.SeparateFolder();
    const PartSet set = PartSet::Gather(request.firstPart);
    const ManifestBeside& beside = set.Manifest();
    if (!beside.unusable.empty()) {
        const std::string question = JoinUncheckedQuestion(beside.path, beside.unusable);
        if (!frontEnd.joinUnchecked.Confirm(question)) return {ReportKind::Declined, question};
    }
    const std::string joinedPath =
        WhereJoined(JoinedPathFor(request.firstPart, request.naming, beside.manifest), separateFolder, request.targetFolder);
    return JoinReport(Join(set, joinedPath, frontEnd), joinedPath);
}

std::string WhereJoined(const std::string& besideParts, bool separateFolder, const std::string& targetFolder) {
    return separateFolder ? targetFolder + FileNameComponent(besideParts) : besideParts;
}

PickedPartDefaults DefaultsForPickedPart(const std::string& firstPart) {
    const std::optional<PartSetManifest> manifest = LookUpManifestBeside(firstPart).manifest;
    PickedPartDefaults defaults{SetExtension(firstPart, manifest), std::nullopt};
    if (manifest) defaults.partCount = PartCountOf(*manifest, FileSizeQuery(firstPart));
    return defaults;
}

}  // namespace skarvel
