// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/VerifySet.h"

#include "base/Errors.h"
#include "checksum/Crc32.h"
#include "checksum/Digest.h"
#include "checksum/FileCrc32.h"
#include "join/JoinCommand.h"
#include "join/JoinOutcome.h"
#include "join/UnfinishedJoin.h"
#include "platform/FileStream.h"
#include "set/PartNames.h"
#include "set/JoinedName.h"
#include "set/ManifestBeside.h"
#include "set/PartSet.h"
#include "set/RecoveryCheck.h"
#include "set/RecoveryTexts.h"
#include "set/SetCheck.h"
#include "set/SetRecovery.h"
#include "set/SetTexts.h"
#include "text/PathComponents.h"

namespace skarvel {
namespace {

constexpr const char* kVerifiedFromFirstPartText = N_("Проверен весь набор, начиная с части %s.");

// A part in the middle of a set is checked as the set it belongs to, from its first part:
// verify writes nothing, and counted from the middle the set would blame a part past its end.
std::string SetStartOf(const std::string& picked, CommandNotes& notes) {
    if (!IsExistingPart(picked)) return picked;
    const std::optional<std::string> below = PartBelow(picked);
    if (!below) return picked;
    notes.Note(Formatted(_(kVerifiedFromFirstPartText), {FileNameComponent(*below)}));
    return *below;
}

std::string NoManifestText(const ManifestBeside& beside) {
    return Formatted(_("Не найден файл контрольной суммы %s!"), {FileNameComponent(beside.path)});
}

std::string SetIsSoundText(const PartSetManifest& manifest, int partCount) {
    return Formatted(_("ok: %s, %s байт, частей: %s, CRC-32 %s"),
                     {manifest.fileName, std::to_string(manifest.size), std::to_string(partCount),
                      DigestHex(*manifest.digest)});
}

struct PartsSum {
    std::int64_t size = 0;
    Digest digest;
};

// The bytes of the set's parts read in order and their CRC-32, the progress moving as they
// are summed, inside a part too. One buffer serves every part: a set of many small parts costs what its bytes
// cost. A part that shrank since the set was checked counts with what it holds now.
PartsSum SumOfParts(const PartSet& set, int partCount, std::int64_t total, ProgressIndicator& progress,
                    MessageProcessor& messages) {
    ChunkSummer summer(kCrc32OfNothing);
    PartsSum sum;
    for (int k = 0; k < partCount; ++k) {
        TFileStream part = TFileStream::OpenForReading(set.Parts()[static_cast<std::size_t>(k)].path);
        const std::int64_t size = part.Size();
        // Each part's end is a step of the bar, as in the join.
        SumFileRange(summer, part, {0, size}, [&](std::int64_t summed) {
            progress.ShowPartway(total == 0 ? 100.0 : static_cast<double>(100.0L * (sum.size + summed) / total));
            LetMessagesThrough(messages);
        });
        progress.SetPosition(PercentDone(sum.size + size, total));
        sum.size += size;
        part.Close();
    }
    sum.digest = Crc32Digest(summer.Crc());
    return sum;
}

// Notes held back until it is known whose they are.
class HeldNotes final : public CommandNotes {
public:
    void Note(const std::string& text) override { notes_.push_back(text); }
    void CopyTo(CommandNotes& notes) const {
        for (const std::string& note : notes_) notes.Note(note);
    }

private:
    std::vector<std::string> notes_;
};

// The check by the manifest alone, as without recovery files.
Report VerifyByManifest(const PartSet& set, ProgressIndicator& progress, MessageProcessor& messages,
                        CommandNotes& notes) {
    const ManifestBeside& beside = set.Manifest();
    if (!beside.unusable.empty()) return {ReportKind::Warning, ManifestUnusableText(beside.path, beside.unusable)};
    const std::optional<PartSetManifest>& manifest = beside.manifest;
    if (!manifest) return {ReportKind::Warning, NoManifestText(beside)};
    // A set the manifest tells of starts at its first number: a higher one alone means the
    // parts below it are missing, as the join finds.
    if (StartingNumber(set.FirstPart()) > 1) {
        return {ReportKind::Warning, PartMissingText(FileNameComponent(PartName(set.FirstPart(), StartingNumber(set.FirstPart()) - 1)))};
    }
    const PartSetCheck check = CheckPartSet(set, *manifest);
    if (const std::optional<JoinResult> refusal = RefusalOf(check, notes)) return JoinReport(*refusal, set.FirstPart());
    progress.SetPosition(0);
    PartsSum sum;
    try {
        sum = SumOfParts(set, check.partCount, manifest->size, progress, messages);
    } catch (const OperationStopped&) {
        return {ReportKind::Stopped, _(kStoppedText)};
    }
    if (!MatchesManifest(*manifest, sum.size, sum.digest, notes)) {
        return {ReportKind::Warning, _(kPartsChecksumMismatchText)};
    }
    return {ReportKind::Done, SetIsSoundText(*manifest, check.partCount)};
}

// Each file of the set against the recovery files, which tell what is damaged or missing and
// whether they can rebuild it.
Report VerifyByRecovery(const std::optional<PartSetManifest>& manifest, SetRecovery& recovery,
                        ProgressIndicator& progress, MessagesWhenDue& messages, CommandNotes& notes) {
    WorkWatch watch;
    const std::uint64_t total = std::max<std::uint64_t>(recovery.PartBytes(), 1);
    progress.SetPosition(0);
    const RecoveryCheck check = CheckWhereTheyLie(recovery, messages, watch, [&] {
        progress.ShowPartway(std::min(100.0, 100.0 * static_cast<double>(watch.BytesRead()) / static_cast<double>(total)));
    });
    progress.SetPosition(100);
    // The parts in their order, then the files that are no parts.
    std::vector<std::size_t> order = recovery.PartFiles();
    for (std::size_t f = 0; f < check.files.size(); ++f)
        if (!recovery.partNumbers[f]) order.push_back(f);
    for (const std::size_t f : order) {
        const FileChecked& file = check.files[f];
        if (file.check.whole) continue;
        const std::string name = FileNameComponent(file.path);
        if (!recovery.partNumbers[f]) notes.Note(NotAPartText(name));
        notes.Note(file.there ? PartDamagedText(name) : PartNotFoundText(name));
    }
    if (check.Whole()) {
        const int parts = static_cast<int>(recovery.PartFiles().size());
        if (manifest && manifest->Finished()) return {ReportKind::Done, SetIsSoundText(*manifest, parts)};
        return {ReportKind::Done, SetSoundByRecoveryText(parts, static_cast<std::int64_t>(recovery.PartBytes()),
                                                         FileNameComponent(recovery.index))};
    }
    const std::uint32_t held = recovery.RecoverySlices();
    return {ReportKind::Warning, check.missingSlices <= held ? SetRepairableText(check.missingSlices, held)
                                                             : SetNotRepairableText(check.missingSlices, held)};
}

// What the note beside a joined file says of it: where its join stopped.
std::string UnfinishedText(const std::string& joinedPath, const UnfinishedJoinNote& note) {
    if (note.whole.empty()) return Formatted(_("Соединение в файл %s не закончено: целых частей в нём нет."), {FileNameComponent(joinedPath)});
    return Formatted(_("Соединение в файл %s не закончено: в нём целы части по %s, продолжить его можно с части %s."),
                     {FileNameComponent(joinedPath), note.whole.back().name,
                      FileNameComponent(PartName(note.firstPart, StartingNumber(note.firstPart) +
                                                                     static_cast<std::int64_t>(note.whole.size())))});
}

// A joined file whose join did not finish is no set to verify: it says so, naming the part the
// join stopped at.
std::optional<Report> UnfinishedJoined(const std::string& picked) {
    std::string unusable;
    const std::optional<UnfinishedJoinNote> note = ReadUnfinishedNote(picked, &unusable);
    if (note) return Report{ReportKind::Warning, UnfinishedText(picked, *note)};
    if (!unusable.empty()) {
        return Report{ReportKind::Warning, Formatted(_("Соединение в файл %s не закончено (файл %s не прочитан: %s)."),
                                                     {FileNameComponent(picked), FileNameComponent(UnfinishedNotePath(picked)), unusable})};
    }
    return std::nullopt;
}

// The file the set's join would make beside it, when that is an unfinished join of this set.
void NoteUnfinishedJoinOf(const std::string& firstPart, CommandNotes& notes) {
    try {
        const std::string joined = JoinedPathFor(firstPart, {}, LookUpManifestBeside(firstPart).manifest);
        const std::optional<UnfinishedJoinNote> note = ReadUnfinishedNote(joined);
        if (note && note->firstPart == NoteName(FileNameComponent(firstPart))) notes.Note(UnfinishedText(joined, *note));
    } catch (const Exception&) {
        // Only a word beside the outcome: what cannot be looked at says nothing.
    }
}

}  // namespace

Report VerifyPartSet(const std::string& picked, ProgressIndicator& progress, MessageProcessor& messages,
                     CommandNotes& notes) {
    if (const std::optional<Report> unfinished = UnfinishedJoined(picked)) return *unfinished;
    if (const std::optional<Report> refusal = RefusalOfSetFile(picked)) return *refusal;
    const std::string firstPart = SetStartOf(picked, notes);
    NoteUnfinishedJoinOf(firstPart, notes);
    // The manifest's CRC-32 is the quick check of a whole set; only a set it does not find
    // whole, or one without it, is read against its recovery files, which are slower to sum.
    // A first part that is gone leaves that to the recovery files alone.
    std::optional<PartSet> set;
    if (IsExistingPart(firstPart)) set = PartSet::Gather(firstPart);
    HeldNotes manifestNotes;
    std::optional<Report> byManifest;
    if (set) {
        byManifest = VerifyByManifest(*set, progress, messages, manifestNotes);
        if (byManifest->kind == ReportKind::Done || byManifest->kind == ReportKind::Stopped) {
            manifestNotes.CopyTo(notes);
            return *byManifest;
        }
    }
    // A manifest never finished says the split did not end, whatever the parts hold.
    const std::optional<PartSetManifest> manifest = set ? set->Manifest().manifest : LookUpManifestBeside(firstPart).manifest;
    if (byManifest && manifest && !manifest->Finished()) {
        manifestNotes.CopyTo(notes);
        return *byManifest;
    }
    MessagesWhenDue due(&messages);
    try {
        RecoveryLookUp lookUp = LookUpRecovery(firstPart, VolumeReading::Whole, due);
        const bool sameSet = lookUp.recovery && (!manifest || !manifest->Finished() ||
                                                 static_cast<std::uint64_t>(manifest->size) == lookUp.recovery->PartBytes());
        manifestNotes.CopyTo(notes);
        if (!sameSet) {
            if (!lookUp.unusable.empty()) notes.Note(lookUp.unusable);
            if (lookUp.recovery) notes.Note(RecoveryUnusableText(lookUp.recovery->index, _(kRecoveryOfOtherFilesText)));
            if (!set) PartSet::Gather(firstPart);  // raises why the first part cannot be read
            return *byManifest;
        }
        const Report byRecovery = VerifyByRecovery(manifest, *lookUp.recovery, progress, due, notes);
        // An index without recovery data names the parts, and the manifest's problem stays
        // the outcome: there is nothing to rebuild them from.
        if (byRecovery.kind == ReportKind::Warning && lookUp.recovery->RecoverySlices() == 0 && byManifest) return *byManifest;
        return byRecovery;
    } catch (const OperationStopped&) {
        return {ReportKind::Stopped, _(kStoppedText)};
    }
}

}  // namespace skarvel
