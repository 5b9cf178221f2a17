// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/JoinCommand.h"

#include <limits>

#include "base/Errors.h"

#include "join/JoinEngine.h"
#include "platform/FileSizeQuery.h"
#include "set/ManifestBeside.h"
#include "set/PartNames.h"
#include "set/PartSet.h"
#include "set/SetCheck.h"
#include "text/PathComponents.h"

namespace skarvel {
namespace {

// The set's parts: those beside the first one when their sizes add up to the manifest's (a set
// cut into a count of parts has a larger last one), else as the manifest's size and the first
// part's size give them, the last one smaller: the later disks cannot be seen.
std::optional<int> PartCountOf(const std::string& firstPart, const ManifestBeside& beside) {
    const PartSetManifest& manifest = *beside.manifest;
    try {
        const PartSetCheck check = CheckPartSet(PartSet::Gather(firstPart, beside), manifest.size);
        if (check.verdict == PartSetCheck::Verdict::Complete) return check.partCount;
    } catch (const Exception&) {
        // A part that cannot be looked at leaves the count to the sizes.
    }
    const std::int64_t firstPartSize = FileSizeQuery(firstPart);
    if (manifest.size == 0) return 1;
    if (firstPartSize <= 0) return std::nullopt;
    const std::int64_t count = manifest.size / firstPartSize + (manifest.size % firstPartSize != 0 ? 1 : 0);
    if (count > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(count);
}

}  // namespace

std::optional<Report> RefusalOfSetFile(const std::string& picked) {
    if (!IsSetFileName(picked)) return std::nullopt;
    return JoinReport({JoinOutcome::SetFileIsNoPart, FileNameComponent(FirstPartBeside(picked))}, "");
}

Report RunJoinCommand(const JoinRequest& request, JoinFrontEnd& frontEnd) {
    const bool separateFolder = frontEnd.options.SeparateFolder();
    if (const std::optional<Report> refusal = RefusalOfSetFile(request.firstPart)) return *refusal;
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
    // A set's own file is no part: nothing of its set is filled in for it.
    if (IsSetFileName(firstPart)) return {};
    const ManifestBeside beside = LookUpManifestBeside(firstPart);
    PickedPartDefaults defaults{SetExtension(firstPart, beside.manifest), std::nullopt};
    if (beside.manifest) defaults.partCount = PartCountOf(firstPart, beside);
    return defaults;
}

}  // namespace skarvel
