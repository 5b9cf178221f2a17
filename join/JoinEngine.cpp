// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/JoinEngine.h"

#include <variant>

#include "base/Errors.h"
#include "join/JoinedFile.h"
#include "join/KeptJoin.h"
#include "join/UnfinishedJoin.h"
#include "join/MultiDiskJoin.h"
#include "join/RecoveredJoin.h"
#include "platform/FileIdentity.h"
#include "platform/FileSizeQuery.h"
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
                             const std::string& joinedPath, JoinFrontEnd& frontEnd, UnfinishedJoin& note,
                             const KeptJoin* kept) {
    frontEnd.progress.SetMaximum(partCount);
    note.SetPartCount(partCount);
    JoinedFile joined(joinedPath, frontEnd.messages, manifest.has_value(), &note, kept);
    const int from = kept ? static_cast<int>(kept->parts.size()) + 1 : 1;
    if (kept) frontEnd.progress.SetPosition(from);
    for (int k = from; k <= partCount;) {
        const std::int64_t start = joined.Copied();
        joined.Append(set.Parts()[static_cast<std::size_t>(k - 1)].path,
                      [&](double share) { frontEnd.progress.ShowPartway(k + share); });
        note.PartCopied(joined.Copied(), joined.Copied() - start);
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

// A finished join leaves no note: it goes once the check has passed, and with the joined file
// that a failed rebuild removed. Any other end keeps it with the file.
constexpr const char* kJoinGoesOnFromText = N_("Собранный файл сохранён: соединение можно продолжить с части %s.");

JoinResult Settled(const JoinResult& result, const std::string& joinedPath, UnfinishedJoin& note, JoinFrontEnd& frontEnd) {
    switch (result.outcome) {
        case JoinOutcome::Done: {
            MessagesWhenDue messages(&frontEnd.messages);
            // The file is whole and checked whatever becomes of its note.
            try {
                note.Remove(messages);
            } catch (const FileError& error) {
                frontEnd.notes.Note(Formatted(_("Заметка о незаконченном соединении не удалена: %s"), {error.Message()}));
            }
            break;
        }
        case JoinOutcome::CannotRebuild:
        case JoinOutcome::RebuiltPartWrong:
            if (FileEntryExists(joinedPath) && note.AnyWhole()) {
                MessagesWhenDue messages(&frontEnd.messages);
                note.Keep(messages);
                frontEnd.notes.Note(Formatted(_(kJoinGoesOnFromText), {note.NextPart()}));
            } else {
                note.Drop();
            }
            break;
        case JoinOutcome::ChecksumMismatch: {
            MessagesWhenDue messages(&frontEnd.messages);
            note.KeepNoneWhole(messages);
            break;
        }
        default: {
            MessagesWhenDue messages(&frontEnd.messages);
            note.Keep(messages);
            // A cancel at a disk's question is where a join is most often gone on with.
            if (result.outcome == JoinOutcome::Cancelled && note.AnyWhole()) {
                frontEnd.notes.Note(Formatted(_(kJoinGoesOnFromText), {note.NextPart()}));
            }
            break;
        }
    }
    return result;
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
    std::optional<KeptJoin> kept;
    if (FileEntryExists(joinedPath)) {
        // An unfinished join of this set there may go on; one that cannot is said before the
        // question to replace it.
        std::string refusal;
        if (frontEnd.continueJoin != nullptr) {
            const std::optional<int> count =
                severalDisks ? std::nullopt : std::optional<int>(plan ? static_cast<int>(plan->parts.size()) : partCount);
            const SetBeingJoined joining{set, manifest, recovery ? &*recovery : nullptr, count};
            GoOnOffer offer = OfferToGoOn(joining, joinedPath);
            refusal = offer.refusal;
            if (offer.note && frontEnd.continueJoin->Confirm(GoOnQuestion(offer.nextPart))) {
                const int scale = severalDisks ? severalDisks->PartTotal() + 1 : plan ? *count + 2 : *count;
                try {
                    std::variant<KeptJoin, std::string> checked = CheckKeptBytes(*offer.note, joinedPath, joining, scale, frontEnd);
                    if (KeptJoin* whole = std::get_if<KeptJoin>(&checked)) {
                        kept = std::move(*whole);
                        // From the first part it is a join like any other.
                        if (!kept->parts.empty()) frontEnd.notes.Note(Formatted(_("Соединение продолжено с части %s"), {offer.nextPart}));
                    } else {
                        refusal = std::get<std::string>(checked);
                    }
                } catch (const OperationStopped&) {
                    return {JoinOutcome::Stopped};
                }
            }
        }
        if (!kept && !frontEnd.replaceJoined.Confirm(JoinedFileExistsQuestion(joinedPath, refusal))) {
            JoinResult declined{JoinOutcome::Declined};
            declined.keptRefused = refusal;
            return declined;
        }
    }
    // The join from its first part, or the first part of the set the recovery files know.
    const std::string& from = plan ? recovery->firstPart : set.FirstPart();
    UnfinishedJoin note(joinedPath, from, manifest, kept ? kept->parts : std::vector<std::int64_t>{});
    const KeptJoin* const goOn = kept ? &*kept : nullptr;
    try {
        JoinResult result;
        if (severalDisks != nullptr) {
            result = JoinFromSeveralDisks(set, atTheSetsStart, joinedPath, frontEnd, *severalDisks,
                                          recovery ? &*recovery : nullptr, note, goOn);
        } else if (plan) {
            result = JoinWithRecovery(manifest, *recovery, *plan, joinedPath, frontEnd, note, goOn);
        } else {
            result = JoinFromOneFolder(set, manifest, partCount, joinedPath, frontEnd, note, goOn);
        }
        return Settled(result, joinedPath, note, frontEnd);
    } catch (const OperationStopped&) {
        // A stop keeps what is whole on the device for the next join to go on with, the note
        // naming all of it.
        if (!note.AnyWhole()) {
            UnlinkPath(joinedPath);
            note.Drop();
        } else {
            try {
                MessagesWhenDue messages(nullptr);
                note.Keep(messages);
            } catch (const Exception&) {
                // The note as it stands names less, never more.
            }
        }
        return {JoinOutcome::Stopped};
    }
}

}  // namespace skarvel
