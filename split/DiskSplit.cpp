// SPDX-License-Identifier: GPL-3.0-or-later
#include "split/DiskSplit.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <memory>

#include "base/Errors.h"
#include "base/Translation.h"
#include "par2/VolumeNames.h"
#include "platform/FileIdentity.h"
#include "platform/FileSizeQuery.h"
#include "platform/PathCalls.h"
#include "platform/Paths.h"
#include "platform/SmallFile.h"
#include "set/EarlierSet.h"
#include "set/PartNames.h"
#include "set/RecoveryNames.h"
#include "set/SetInAdvance.h"
#include "set/SplitRecovery.h"
#include "split/NextDiskRoom.h"
#include "split/SplitPieces.h"
#include "text/PathComponents.h"

namespace skarvel {
namespace {

// One stage of the split's work on its share of the bar: the read in advance, the copy, the
// volumes.
class StageBar final : public ProgressIndicator {
public:
    StageBar(ProgressIndicator& bar, double from, double to) : bar_(bar), from_(from), to_(to) {}
    void SetMaximum(int) override {}
    void SetPosition(int position) override { bar_.SetPosition(static_cast<int>(Scaled(position))); }
    void ShowPartway(double position) override { bar_.ShowPartway(Scaled(position)); }

private:
    double Scaled(double position) const { return from_ + (to_ - from_) * position / 100.0; }
    ProgressIndicator& bar_;
    double from_, to_;
};

// What one disk got of this run: removed again when the run is stopped while its files can
// still be reached.
class DiskRun {
public:
    explicit DiskRun(MessagesWhenDue& messages) : parts(messages) {}

    void RemoveAll() noexcept {
        parts.RemoveAll();
        if (manifest) manifest->Remove();
        for (const std::string& path : setFiles) UnlinkPath(path);
        if (volumes) volumes->RemoveFiles();
    }

    PartsOfThisRun parts;
    std::optional<RunManifest> manifest;
    std::vector<std::string> setFiles;  // the index, once in place
    std::unique_ptr<SplitRecovery> volumes;
};

// Every file of the earlier set of the source's name in the folder, but the source: the
// manifest first, then the recovery files and every part, whatever its number.
EarlierParts EarlierSetOn(const std::string& folder, const TFileStream& source) {
    const std::string partsBase = PartsBaseIn(folder, source.Path());
    EarlierParts parts = FindEarlierPartsOnDisk(partsBase, source.Path(), source.Identity(), 1, 0);
    EarlierParts set;
    const std::string kept = AbsolutePath(source.Path());
    const auto add = [&](const std::string& path) {
        if (FileEntryExists(path) && AbsolutePath(path) != kept && !IsSameFile(path, source.Path())) set.leftovers.push_back(path);
    };
    add(ManifestName(partsBase));
    const RecoveryFileNames recovery = FindRecoveryFiles(SplitRecoveryBase(partsBase));
    if (!recovery.index.empty()) add(recovery.index);
    for (const std::string& volume : recovery.volumes) add(volume);
    set.leftovers.insert(set.leftovers.end(), parts.leftovers.begin(), parts.leftovers.end());
    set.link = parts.link;
    return set;
}

class DiskSplit {
public:
    // `volumeNames` are the set's volumes as the first disk would hold them: their file names
    // are the same on every disk.
    DiskSplit(TFileStream& source, const PartLayout& layout, const SetFileSizes& set, SplitFrontEnd& frontEnd,
              Manifest manifest, const std::optional<par2::RecoveryWish>& wish, const std::vector<std::string>& volumeNames,
              MessagesWhenDue& messages)
        : source_(source), layout_(layout), set_(set), frontEnd_(frontEnd), manifest_(manifest), wish_(wish),
          volumeNames_(volumeNames), messages_(messages) {
        const bool written = manifest == Manifest::Write;
        const double advance = written ? 1 : 0, volumes = set.volumes.empty() ? 0 : 1, all = advance + 1 + volumes;
        advanceBar_.emplace(frontEnd.progress, 0, 100 * advance / all);
        copyBar_.emplace(frontEnd.progress, 100 * advance / all, 100 * (advance + 1) / all);
        volumesBar_.emplace(frontEnd.progress, 100 * (advance + 1) / all, 100);
    }

    void ReadInAdvance(const std::string& partsBase) {
        if (manifest_ == Manifest::Write) {
            inAdvance_ = ReadSetInAdvance(source_, PartsOf(partsBase, layout_), wish_, messages_, *advanceBar_);
        }
    }

    // Writes the share onto the disk of the folder.
    void Write(const std::string& folder, const DiskShare& share) {
        const std::string partsBase = PartsBaseIn(folder, source_.Path());
        const std::string manifestPath = ManifestName(partsBase);
        const std::string recoveryBase = SplitRecoveryBase(partsBase);
        const bool hasParts = share.endPart > share.firstPart;
        const std::int64_t firstNumber = static_cast<std::int64_t>(share.firstPart) + 1;
        const bool written = manifest_ == Manifest::Write;
        const bool manifestIsAnInput = written && IsSameFile(manifestPath, source_.Path());
        if (hasParts) RefuseIfHeldElsewhere(PartName(partsBase, firstNumber));
        if (written && !manifestIsAnInput) RefuseIfHeldElsewhere(manifestPath);

        runs_.push_back(std::make_unique<DiskRun>(messages_));
        DiskRun& run = *runs_.back();
        DiskWritten record{folder, {}};
        PrepareSetFiles(run.manifest, partsBase, source_, layout_.sourceSize, written, manifestIsAnInput, frontEnd_.notes, messages_);
        // The earlier set's parts there that the share does not write over: before it where it
        // needs their room (then all of them go), else once it is whole.
        const std::int64_t lastNumber = static_cast<std::int64_t>(share.endPart);
        const EarlierParts earlier = share.clearsEarlier
                                         ? FindEarlierPartsOnDisk(partsBase, source_.Path(), source_.Identity(), 1, 0)
                                         : FindEarlierPartsOnDisk(partsBase, source_.Path(), source_.Identity(), firstNumber, lastNumber);
        if (share.clearsEarlier) RemoveEarlier(earlier);
        if (hasParts) {
            std::int64_t offset = 0;
            for (std::int64_t k = 1; k < firstNumber; ++k) offset += layout_.SizeOfPart(k);
            source_.MoveTo(offset);
            TFileStream firstPart = run.parts.Create(PartName(partsBase, firstNumber));
            WriteParts(source_, firstPart, PartRun{layout_, firstNumber, static_cast<std::int64_t>(share.endPart) + 1, partsBase},
                       frontEnd_, run.parts, false, nullptr, *copyBar_);
            firstPart.Close();
            for (std::size_t p = share.firstPart; p < share.endPart; ++p) {
                record.files.push_back(FileNameComponent(PartName(partsBase, static_cast<std::int64_t>(p) + 1)));
            }
        }
        if (written && !inAdvance_->index.empty()) {
            const std::string indexPath = par2::IndexFileName(recoveryBase);
            WriteFileInPlace(indexPath, inAdvance_->index, &messages_).Close();
            run.setFiles.push_back(indexPath);
        }
        if (share.endVolume > share.firstVolume) {
            run.volumes = std::make_unique<SplitRecovery>(
                source_, PartsOf(partsBase, layout_), wish_, *volumesBar_, kRecoveryWindowBytes,
                RecoveryPlacement{recoveryBase, false, share.firstVolume, share.endVolume, true});
            run.volumes->Finish(layout_.sourceSize, messages_);
            run.volumes->PutFilesInPlace(frontEnd_.messages, frontEnd_.notes);
            for (std::size_t v = share.firstVolume; v < share.endVolume; ++v) record.files.push_back(FileNameComponent(volumeNames_[v]));
        }
        if (!share.clearsEarlier) RemoveEarlier(earlier);
        // Last: only then does the set on this disk count as whole.
        if (run.manifest) run.manifest->Finish(inAdvance_->digest, frontEnd_.notes, messages_);
        written_.push_back(std::move(record));
        lastFile_ = JoinFolderAndName(folder, written_.back().files.empty() ? std::string() : written_.back().files.back());
    }

    // A disk that the new set leaves empty keeps nothing of the earlier one: copied beside the
    // others, its files would join to the new set's.
    void ClearEarlierSet(const std::string& folder) { RemoveEarlier(EarlierSetOn(folder, source_)); }

    // A stop: what the disk in hand holds of this run goes, and with disks that stay, what the
    // others hold too. A disk that went is not touched: another may be at its place now.
    void RemoveWritten(bool disksStay) noexcept {
        for (std::size_t d = 0; d < runs_.size(); ++d) {
            if (disksStay || d + 1 == runs_.size()) runs_[d]->RemoveAll();
        }
    }
    // A disk was written whole: it may go.
    void Released() { runs_.clear(); }

    const std::vector<DiskWritten>& Written() const { return written_; }
    const std::string& LastFile() const { return lastFile_; }

private:
    // Removed durably; one that cannot go is noted, and the others still go.
    void RemoveEarlier(const EarlierParts& earlier) {
        RemoveLeftovers(
            earlier,
            [&](const std::string& path, const std::string& reason) {
                frontEnd_.notes.Note(IsSetFileName(path) ? EarlierSetFileNotRemovedText(path, reason)
                                                         : LeftoverNotRemovedText(path, reason));
            },
            &messages_);
    }

    TFileStream& source_;
    const PartLayout& layout_;
    const SetFileSizes& set_;
    SplitFrontEnd& frontEnd_;
    Manifest manifest_;
    const std::optional<par2::RecoveryWish>& wish_;
    const std::vector<std::string>& volumeNames_;
    MessagesWhenDue& messages_;
    std::optional<StageBar> advanceBar_, copyBar_, volumesBar_;
    std::optional<SetInAdvance> inAdvance_;
    std::vector<std::unique_ptr<DiskRun>> runs_;
    std::vector<DiskWritten> written_;
    std::string lastFile_;
};

// The next file to place, and the room a disk needs for it beside the set's files.
NextDiskWanted WantedFor(const SetFileSizes& set, const SetProgress& at, const std::string& partsBase,
                         const std::vector<std::string>& volumeNames, const std::string& sourcePath) {
    NextDiskWanted wanted;
    std::int64_t size = 0;
    if (at.part < set.parts.size()) {
        wanted.fileName = FileNameComponent(PartName(partsBase, static_cast<std::int64_t>(at.part) + 1));
        size = set.parts[at.part];
    } else {
        wanted.fileName = FileNameComponent(volumeNames[at.volume]);
        wanted.volume = true;
        size = set.volumes[at.volume];
    }
    wanted.place.bytes = size + set.manifest + set.index;
    wanted.place.largestFile = size;
    wanted.place.sourcePath = sourcePath;
    wanted.place.fileNames = {wanted.fileName, FileNameComponent(ManifestName(partsBase))};
    wanted.place.fileSizes = {size, set.manifest};
    if (set.index > 0) {
        wanted.place.fileNames.push_back(FileNameComponent(par2::IndexFileName(SplitRecoveryBase(partsBase))));
        wanted.place.fileSizes.push_back(set.index);
    }
    return wanted;
}

}  // namespace

std::string NextDiskForSplitText(const NextDiskWanted& wanted) {
    if (wanted.volume) return Formatted(_("Укажите место для файла восстановления: %s"), {wanted.fileName});
    return Formatted(_("Укажите место для части файла: %s"), {wanted.fileName});
}

std::optional<std::string> PromptedDisks::NextFolder(const NextDiskWanted& wanted) {
    NextDiskQuestion question;
    question.expectedName = wanted.fileName;
    question.folder = FolderComponent(wanted.lastFile);
    question.text = NextDiskForSplitText(wanted);
    question.lastPartPath = wanted.lastFile;
    question.joinedPath = wanted.sourcePath;
    question.place = wanted.place;
    prompt_.Prepare(question);
    prompt_.EjectDisk();
    if (prompt_.Ask() != PromptResult::PartFound) return std::nullopt;
    return prompt_.Folder();
}

SplitResult SplitOntoDisks(const std::string& sourcePath, const PartSizing& sizing, SplitFrontEnd& frontEnd,
                           Manifest manifest, const std::optional<par2::RecoveryWish>& wish, SplitDisks& disks) {
    const std::vector<std::string> known = disks.KnownFolders();
    if (known.empty()) return Split(sourcePath, sizing, frontEnd, manifest, wish);
    frontEnd.progress.SetPosition(0);
    TFileStream source = TFileStream::OpenForReading(sourcePath);
    const SizedForDisks sized = SizeForDisks(sizing, source, source.Size(), known, manifest, wish);
    if (!sized.layout) return SplitOutcome::PartSizeInvalid;
    const PartLayout layout = *sized.layout;
    const std::string firstBase = PartsBaseIn(known.front(), source.Path());
    const SetFileSizes set = SetFilesOf(layout, firstBase, source, manifest, wish);

    // The known disks' shares, in turn. A folder given twice would take its own parts for an
    // earlier set's; folders on one file system share its room.
    for (std::size_t d = 1; d < known.size(); ++d) {
        if (IsAFolderWritten(known[d], {known.begin(), known.begin() + static_cast<std::ptrdiff_t>(d)})) {
            SplitResult twice(SplitOutcome::FolderGivenTwice);
            twice.disks = {DiskWritten{known[d], {}}};
            return twice;
        }
    }
    std::vector<DiskShare> shares;
    std::map<dev_t, std::int64_t> plannedOn;
    SetProgress at;
    std::int64_t block = 1;
    for (const std::string& folder : known) {
        DiskRoom room = PlannedRoomOf(folder, PartsBaseIn(folder, source.Path()), source.Identity());
        const std::optional<FileIdentity> where = IdentityOf(folder);
        if (where) room.available -= plannedOn[where->device];
        block = room.block;
        shares.push_back(PlaceOnDisk(set, at, room));
        if (where) plannedOn[where->device] += BytesOnDisk(set, shares.back(), room);
        at = After(shares.back());
    }
    const auto holdsEarlierSet = [&](const std::string& folder) { return !EarlierSetOn(folder, source).leftovers.empty(); };
    if (AllPlaced(set, After(shares.front())) && !shares.front().clearsEarlier &&
        std::none_of(known.begin() + 1, known.end(), holdsEarlierSet)) {
        // The first disk holds it all: a split onto one disk, as fast as ever.
        source.Close();
        const PartSizing asked = std::holds_alternative<FillDisk>(sizing) ? PartSizing{PartBytes{layout.partSize}} : sizing;
        return Split(sourcePath, asked, frontEnd, manifest, wish, known.front());
    }
    if (disks.DisksStay() && !AllPlaced(set, at)) {
        // The first part on none of them: more disks of that kind would not help.
        if (std::all_of(shares.begin(), shares.end(), [](const DiskShare& share) { return share.Empty(); })) {
            return SplitResult{SplitOutcome::PartLargerThanDisks, layout.partSize};
        }
        return SplitResult{SplitOutcome::NoRoom, MissingBytes(set, at, block)};
    }
    if (shares.front().Empty()) {
        const DiskRoom room = PlannedRoomOf(known.front(), firstBase, source.Identity());
        const SetFileSizes first{{set.parts.front()}, {}, set.manifest, set.index};
        return SplitResult{SplitOutcome::NoRoom, std::max<std::int64_t>(ShortOfRoomOnDisk(first, room), 1)};
    }
    // One question for the disks known, before a byte; each later disk asks its own. It counts
    // every part of the earlier set on them, those written over and those that go.
    EarlierParts earlier;
    for (std::size_t d = 0; d < known.size(); ++d) {
        const EarlierParts there =
            FindEarlierPartsOnDisk(PartsBaseIn(known[d], source.Path()), sourcePath, source.Identity(),
                                   static_cast<std::int64_t>(shares[d].firstPart) + 1, static_cast<std::int64_t>(shares[d].endPart));
        if (there.sourceAmongParts) return SplitOutcome::SourceIsAPart;
        earlier.replaced += there.Count();
        if (!earlier.link) earlier.link = there.link;
    }
    if (earlier.Count() > 0 && !frontEnd.replaceParts.Confirm(PartsExistQuestion(sourcePath, earlier.Count(), earlier.link))) {
        return SplitOutcome::Declined;
    }
    if (sized.cutForFat) frontEnd.notes.Note(_(kPartsCutForFatText));

    MessagesWhenDue messages(&frontEnd.messages);
    const PlannedRecovery plan = PlanSplitRecovery(PartsOf(firstBase, layout), wish, SplitRecoveryBase(firstBase));
    std::vector<std::string> volumeNames;
    for (const PlannedRecovery::Volume& volume : plan.volumes) volumeNames.push_back(volume.path);
    DiskSplit split(source, layout, set, frontEnd, manifest, wish, volumeNames, messages);
    try {
        split.ReadInAdvance(firstBase);
        at = {};
        for (std::size_t d = 0; !AllPlaced(set, at);) {
            std::string folder;
            DiskShare share;
            if (d < known.size()) {
                folder = known[d];
                share = shares[d++];
                if (share.Empty()) continue;
            } else {
                NextDiskWanted wanted = WantedFor(set, at, firstBase, volumeNames, source.Path());
                wanted.lastFile = split.LastFile();
                wanted.sourcePath = source.Path();
                for (const DiskWritten& written : split.Written()) wanted.place.foldersWritten.push_back(written.folder);
                const std::optional<std::string> next = disks.NextFolder(wanted);
                // A close of the window while the prompt waits ends the question as a stop.
                StopWhenAsked(frontEnd.messages);
                if (!next) {
                    SplitResult cancelled(SplitOutcome::Cancelled);
                    cancelled.disks = split.Written();
                    return cancelled;
                }
                folder = *next;
                if (IsAFolderWritten(folder, wanted.place.foldersWritten)) continue;
                const std::string partsBase = PartsBaseIn(folder, source.Path());
                share = PlaceOnDisk(set, at, PlannedRoomOf(folder, partsBase, source.Identity()));
                // The prompt found room there, which has gone since: another disk is asked for.
                if (share.Empty()) continue;
                const EarlierParts there =
                    FindEarlierPartsOnDisk(partsBase, sourcePath, source.Identity(), static_cast<std::int64_t>(share.firstPart) + 1,
                                           static_cast<std::int64_t>(share.endPart));
                if (there.sourceAmongParts) continue;
                if (there.Count() > 0 && !frontEnd.replaceParts.Confirm(PartsExistQuestion(sourcePath, there.Count(), there.link))) {
                    continue;
                }
            }
            split.Write(folder, share);
            at = After(share);
            if (!disks.DisksStay()) split.Released();
        }
        for (std::size_t d = 0; d < known.size(); ++d) {
            if (shares[d].Empty()) split.ClearEarlierSet(known[d]);
        }
    } catch (const OperationStopped&) {
        split.RemoveWritten(disks.DisksStay());
        return SplitOutcome::Stopped;
    }
    source.Close();
    return SplitOutcome::Done;
}

}  // namespace skarvel
