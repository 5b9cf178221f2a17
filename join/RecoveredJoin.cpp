// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/RecoveredJoin.h"

#include <algorithm>

#include "join/JoinedFile.h"
#include "platform/FileSizeQuery.h"
#include "platform/PathCalls.h"
#include "set/PartNames.h"
#include "set/PartSet.h"
#include "set/RecoveryTexts.h"
#include "set/SetCheck.h"
#include "text/PathComponents.h"

namespace skarvel {

// Asks LookUpRecovery by name, letting messages through when due; any text it gives as unusable is
// noted even when a recovery comes back. The recovery is kept only when no finished manifest is
// given or the manifest's size equals its part bytes; otherwise it is dropped with a note naming
// its index.
std::optional<SetRecovery> RecoveryOfSet(const std::string& partOfSet, const std::optional<PartSetManifest>& manifest,
                                         JoinFrontEnd& frontEnd) {
    MessagesWhenDue messages(&frontEnd.messages);
    RecoveryLookUp lookUp = LookUpRecovery(partOfSet, VolumeReading::ByName, messages);
    if (!lookUp.unusable.empty()) frontEnd.notes.Note(lookUp.unusable);
    if (!lookUp.recovery) return std::nullopt;
    // A manifest that tells another size is of another set: its check decides, as without.
    if (manifest && manifest->Finished() && static_cast<std::uint64_t>(manifest->size) != lookUp.recovery->PartBytes()) {
        frontEnd.notes.Note(RecoveryUnusableText(lookUp.recovery->index, _(kRecoveryOfOtherFilesText)));
        return std::nullopt;
    }
    return std::move(lookUp.recovery);
}

RecoveryPlan PlanRecoveredJoin(const SetRecovery& recovery) {
    RecoveryPlan plan;
    const std::uint64_t sliceSize = recovery.description.sliceSize;
    int last = 0;
    for (std::size_t f : recovery.PartFiles()) {
        const par2::InputFile& file = recovery.description.files[f];
        const int number = *recovery.partNumbers[f];
        PlannedPart part{f, PartName(recovery.firstPart, number), file.length, std::nullopt};
        // A part that exists gets its measured size, with a negative result taken as zero bytes; a
        // part that is not there keeps no size, which the join treats as nothing to copy.
        if (IsExistingPart(part.path)) part.size = static_cast<std::uint64_t>(std::max<std::int64_t>(FileSizeQuery(part.path), 0));
        // The slices past what a part holds are missing for certain; the one it is cut in may
        // still be whole, when what it lacks were zeros.
        const std::uint64_t held = std::min(part.size.value_or(0), file.length);
        // held is capped at the recorded length, so a longer part adds nothing here, and a part
        // that is not there counts with zero bytes held.
        plan.knownMissing += static_cast<std::uint32_t>(file.slices.size() - par2::SlicesOf(held, sliceSize));
        plan.parts.push_back(std::move(part));
        last = number;
    }
    plan.recoverySlices = recovery.RecoverySlices();
    // As the manifest's check has it: the empty parts right after the set's end are its own
    // (the recovery files leave empty parts out), any further part is a leftover.
    bool pastOwn = false;
    // Example: with parts 1 to 5 planned, an empty 6, a 7 with bytes and an empty 8, the scan
    // skips 6 and lists 7 and 8. It stops at the first number with no part.
    for (int k = last + 1;; ++k) {
        const std::string path = PartName(recovery.firstPart, k);
        if (!IsExistingPart(path)) break;
        if (!pastOwn && FileSizeQuery(path) == 0) continue;
        pastOwn = true;
        plan.leftovers.push_back(FileNameComponent(path));
    }
    return plan;
}

// TooFewSlices removes the joined file unless keepJoined, and reports the missing and held slice
// counts. RebuiltWrong always removes it and names the wrong part. Rebuilt notes each rebuilt
// part; Rebuilt and Whole return nothing, so the caller goes on.
std::optional<JoinResult> RefusalOfRecovery(const JoinedRecovery::Outcome& outcome, const std::string& joinedPath,
                                            CommandNotes& notes, bool keepJoined) {
    using Status = JoinedRecovery::Outcome::Status;
    switch (outcome.status) {
        case Status::TooFewSlices:
            if (!keepJoined) UnlinkPath(joinedPath);
            return JoinResult{JoinOutcome::CannotRebuild, "", outcome.missingSlices, outcome.recoverySlices};
        case Status::RebuiltWrong:
            UnlinkPath(joinedPath);
            return JoinResult{JoinOutcome::RebuiltPartWrong, outcome.wrongPart};
        case Status::Rebuilt:
            for (const std::string& part : outcome.rebuilt) notes.Note(PartRebuiltText(part));
            break;
        case Status::Whole: break;
    }
    return std::nullopt;
}

JoinResult JoinWithRecovery(const std::optional<PartSetManifest>& manifest, SetRecovery& recovery,
                            const RecoveryPlan& plan, const std::string& joinedPath, JoinFrontEnd& frontEnd,
                            UnfinishedJoin& note, const KeptJoin* kept) {
    // Progress example: with 3 parts and none kept, the parts run from 1 to 4, the recovery's own
    // work from 4 to 5, and the end is set at 5.
    const int count = static_cast<int>(plan.parts.size());
    // A step after the last part for the recovery's own work: the hashes it waits for, and
    // what it rebuilds.
    frontEnd.progress.SetMaximum(count + 2);
    note.SetPartCount(count);
    JoinedFile joined(joinedPath, frontEnd.messages, manifest.has_value(), &note, kept);
    JoinedRecovery follower(recovery, joined.Stream(),
                            [&](double share) { frontEnd.progress.ShowPartway(count + 1 + share); });
    joined.Follow(follower);
    const std::size_t keptParts = kept ? kept->parts.size() : 0;
    std::uint64_t keptAt = 0;
    // Kept parts are already in the file: the follower is only told each one's offset, summed from
    // recorded lengths, and the plan's size bounds a kept list longer than it.
    for (std::size_t p = 0; p < keptParts && p < plan.parts.size(); ++p) {
        follower.PartKept(plan.parts[p].file, keptAt);
        keptAt += plan.parts[p].length;
    }
    int k = static_cast<int>(keptParts) + 1;
    if (kept) frontEnd.progress.SetPosition(k);
    for (std::size_t p = keptParts; p < plan.parts.size(); ++p) {
        const PlannedPart& part = plan.parts[p];
        // A missing part copies 0 bytes, a short one what it has, and a longer one only its
        // recorded length.
        const std::uint64_t copied = std::min(part.size.value_or(0), part.length);
        follower.PartPlaced(part.file, static_cast<std::uint64_t>(joined.Stream().Position()), copied);
        const std::int64_t start = joined.Copied();
        if (copied > 0) {
            joined.Append(part.path, [&](double share) { frontEnd.progress.ShowPartway(k + share); },
                          static_cast<std::int64_t>(copied));
        }
        if (copied < part.length) {
            // Rebuilt at the end: whole only then.
            note.Gap();
            // Reserve leaves the missing range in place, so every later part still starts at its
            // recorded offset.
            joined.Reserve(static_cast<std::int64_t>(part.length - copied));
        } else {
            // Only a fully copied part is offered to the note, with the end offset it reaches in
            // the joined file.
            note.PartCopied(joined.Copied(), joined.Copied() - start);
        }
        ++k;
        frontEnd.progress.SetPosition(k);
        frontEnd.sizeIndicator.Refresh(joinedPath);
        LetMessagesThrough(frontEnd.messages);
    }
    const std::optional<JoinedFile::Sum> sum = joined.Close();
    const JoinedRecovery::Outcome& outcome = follower.Result();
    // keepJoined stays false here, so a join with too few slices loses its joined file.
    if (const std::optional<JoinResult> refusal = RefusalOfRecovery(outcome, joinedPath, frontEnd.notes)) return *refusal;
    frontEnd.progress.SetPosition(count + 2);
    if (manifest) {
        // Size and digest come from the recovery's outcome when it has a digest, and otherwise
        // from the sum taken as the file was written.
        const std::int64_t size = outcome.digest ? outcome.size : sum->size;
        const Digest digest = outcome.digest ? *outcome.digest : sum->digest;
        if (!MatchesManifest(*manifest, size, digest, frontEnd.notes)) return {JoinOutcome::ChecksumMismatch};
    }
    return {JoinOutcome::Done};
}

}  // namespace skarvel
