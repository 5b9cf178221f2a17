// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/JoinEngine.h"

#include <sys/stat.h>

#include <variant>

#include "base/Errors.h"
#include "join/JoinedFile.h"
#include "join/MultiDiskJoin.h"
#include "join/RecoveredJoin.h"
#include "platform/FileIdentity.h"
#include "platform/Paths.h"
#include "platform/PathCalls.h"
#include "platform/SystemCalls.h"
#include "set/PartNames.h"
#include "set/SetCheck.h"
#include "set/SetTexts.h"
#include "text/PathComponents.h"

namespace skarvel {
namespace {

// Joins `partCount` parts of the set from its first on: the manifest's count when it has
// counted the set, else every part there is; the manifest, when it checks the join, at the end.
JoinResult JoinFromOneFolder(const PartSet& set, const std::optional<PartSetManifest>& manifest, int partCount,
                             const std::string& joinedPath, JoinFrontEnd& frontEnd) {
    frontEnd.progress.SetMaximum(partCount);
    JoinedFile joined(joinedPath, frontEnd.messages, manifest.has_value());
    for (int k = 1; k <= partCount;) {
        joined.Append(set.Parts()[static_cast<std::size_t>(k - 1)].path,
                      [&](double share) { frontEnd.progress.ShowPartway(k + share); });
        ++k;
        frontEnd.progress.SetPosition(k);
        frontEnd.sizeIndicator.Refresh(joinedPath);
        LetMessagesThrough(frontEnd.messages);
    }
    const std::optional<JoinedFile::Sum> sum = joined.Close();
    if (manifest && !MatchesManifest(*manifest, sum->size, sum->digest, frontEnd.notes)) {
        return {JoinOutcome::ChecksumMismatch};
    }
    return {JoinOutcome::Done};
}

// Whether something of that name is there to be replaced: a file, or a link, dangling or not,
// which is replaced itself.
bool JoinedFileExists(const std::string& joinedPath) {
    struct stat status {};
    return LstatPath(joinedPath, &status) == 0 && !S_ISDIR(status.st_mode);
}

// Where the join starts, and whether that is where its set starts, so that the manifest of the
// whole set checks it.
struct JoinStart {
    PartSet set;
    bool atTheSetsStart;
};

// A picked middle part may be meant: the user says where the join starts. From the set's first
// part the manifest checks the whole set; from the middle it cannot, and a note says so.
std::variant<JoinStart, JoinResult> WhereToStart(const PartSet& picked, JoinFrontEnd& frontEnd, bool severalDisks) {
    const bool withManifest = picked.Manifest().manifest.has_value();
    const std::optional<std::string> below = PartBelow(picked.FirstPart());
    if (!below) {
        // The manifest tells of a set that starts lower: its first part is missing.
        if (withManifest && !severalDisks && StartingNumber(picked.FirstPart()) > 1) {
            return JoinResult{JoinOutcome::PartMissing,
                              FileNameComponent(PartName(picked.FirstPart(), StartingNumber(picked.FirstPart()) - 1))};
        }
        return JoinStart{picked, true};
    }
    if (frontEnd.startFromPartBelow == nullptr) return JoinResult{JoinOutcome::PartBelowUnasked, FileNameComponent(*below)};
    if (frontEnd.startFromPartBelow->Confirm(PartBelowQuestion(FileNameComponent(*below)))) {
        return JoinStart{picked.From(*below), true};
    }
    if (withManifest) frontEnd.notes.Note(_(kCheckNotAppliedText));
    return JoinStart{picked, false};
}

}  // namespace

JoinResult Join(const PartSet& picked, const std::string& joinedPath, JoinFrontEnd& frontEnd) {
    SeveralDisks* const severalDisks = frontEnd.options.SeveralDisksOption();
    // The recovery files beside the set, read before anything is written: they tell what each
    // part should hold, and what of it is missing already. A split that did not end has none.
    const std::optional<PartSetManifest>& beside = picked.Manifest().manifest;
    std::optional<SetRecovery> recovery;
    if (!beside || beside->Finished()) recovery = RecoveryOfSet(picked.FirstPart(), beside, frontEnd);
    // They may know the set's start below the picked part where nothing of it is left: the
    // join starts there and rebuilds what is gone.
    const bool goneBelow = recovery && severalDisks == nullptr &&
                           StartingNumber(recovery->firstPart) < StartingNumber(picked.FirstPart()) &&
                           !PartBelow(picked.FirstPart());
    std::variant<JoinStart, JoinResult> start =
        goneBelow ? JoinStart{picked, true} : WhereToStart(picked, frontEnd, severalDisks != nullptr);
    if (const JoinResult* refused = std::get_if<JoinResult>(&start)) return *refused;
    const auto& [set, atTheSetsStart] = std::get<JoinStart>(start);
    const std::optional<PartSetManifest> manifest = atTheSetsStart ? set.Manifest().manifest : std::nullopt;
    // Nor may the joined file take the place of the manifest that checks it.
    if (set.WouldBeHitBy(joinedPath) || (manifest && IsSameFile(set.Manifest().path, PathLedTo(joinedPath)))) {
        return {JoinOutcome::JoinedNameIsAPart};
    }
    // A join from the middle of its set, as the user chose it, is checked by nothing.
    if (!atTheSetsStart) recovery.reset();
    if (recovery && set.WouldBeHitBy(joinedPath, recovery->files)) return {JoinOutcome::JoinedNameIsAPart};
    // An index without recovery data rebuilds nothing: where a manifest checks the set, the
    // join goes as without it.
    const bool rebuilds = recovery && (recovery->RecoverySlices() > 0 || !manifest);
    std::optional<RecoveryPlan> plan;
    if (rebuilds && severalDisks == nullptr) {
        plan = PlanRecoveredJoin(*recovery);
        if (plan->knownMissing > plan->recoverySlices) {
            return {JoinOutcome::CannotRebuild, "", plan->knownMissing, plan->recoverySlices};
        }
        PartSetCheck leftovers;
        leftovers.leftovers = plan->leftovers;
        RefusalOf(leftovers, frontEnd.notes);
    }
    // The parts are measured against the manifest before anything is written.
    int partCount = static_cast<int>(set.Parts().size());
    if (manifest && severalDisks == nullptr && !plan) {
        const PartSetCheck check = CheckPartSet(set, *manifest);
        if (const std::optional<JoinResult> refusal = RefusalOf(check, frontEnd.notes)) return *refusal;
        partCount = check.partCount;
    }
    if (JoinedFileExists(joinedPath) && !frontEnd.replaceJoined.Confirm(JoinedFileExistsQuestion(joinedPath))) {
        return {JoinOutcome::Declined};
    }
    try {
        if (severalDisks != nullptr) {
            return JoinFromSeveralDisks(set, atTheSetsStart, joinedPath, frontEnd, *severalDisks,
                                        recovery ? &*recovery : nullptr);
        }
        if (plan) return JoinWithRecovery(manifest, *recovery, *plan, joinedPath, frontEnd);
        return JoinFromOneFolder(set, manifest, partCount, joinedPath, frontEnd);
    } catch (const OperationStopped&) {
        UnlinkPath(joinedPath);
        return {JoinOutcome::Stopped};
    }
}

}  // namespace skarvel
