// SPDX-License-Identifier: GPL-3.0-or-later
#include "split/SplitPieces.h"

#include <algorithm>
#include <memory>

#include "base/Errors.h"
#include "checksum/ChecksumFollower.h"
#include "copy/CopyRun.h"
#include "copy/FlushBehind.h"
#include "platform/DeviceWait.h"
#include "platform/FolderRoom.h"
#include "platform/PathCalls.h"
#include "platform/Paths.h"
#include "platform/SmallFile.h"
#include "set/EarlierSet.h"
#include "set/PartNames.h"
#include "set/RecoveryNames.h"
#include "text/PathComponents.h"

namespace skarvel {
namespace {

// How the parts of a split reach the device. A few large ones are each flushed as soon as
// their write-back is done, while the next ones are written, so that the device's own cache
// never has much left at the end. Many small ones would pay a journal commit and a flush of
// the device each (3 ms a part here: 2.5 s for 820 parts of 640Кб.): one commit of their file
// system follows the copy on a thread of its own instead. A file system in user space (FUSE)
// commits nothing for its daemon's device: each file is flushed there, whatever their number.
CopyRun::TargetFlush FlushFor(std::int64_t partCount, std::int64_t partSize, const TFileStream& firstPart) {
    // For example, 10 parts of 100 MiB are at most 64 parts and at least 4 MiB each, so each file
    // is flushed. 820 parts of 640 KiB fail both tests, so one commit by the caller serves them
    // all.
    constexpr std::int64_t kFewParts = 64;
    constexpr std::int64_t kLargePart = std::int64_t{4} << 20;
    // This is checked first, so on FUSE even many small parts are flushed one by one.
    if (firstPart.OnUserSpaceFileSystem()) return CopyRun::TargetFlush::EachFile;
    const bool fewLargeParts = partCount <= kFewParts && partSize >= kLargePart;
    return fewLargeParts ? CopyRun::TargetFlush::EachFile : CopyRun::TargetFlush::ByTheCaller;
}

}  // namespace

// The identities written so far go to `TFileStream::Create`, which is how a second part name that
// leads to an already written file is refused. The path is recorded right after creation, so
// `RemoveAll` also removes a part whose copy later fails.
TFileStream PartsOfThisRun::Create(const std::string& path) {
    TFileStream part = TFileStream::Create(path, written_, &messages_);
    paths_.push_back(path);
    written_.insert(part.Identity());
    return part;
}

void PartsOfThisRun::RemoveAll() noexcept {
    // Each unlink goes through `WaitForDevice` with the messages, so the window keeps answering
    // while a large part's blocks are freed.
    for (const std::string& path : paths_) WaitForDevice(&messages_, [&path] { return UnlinkPath(path); });
}

void PrepareSetFiles(std::optional<RunManifest>& manifest, const std::string& partsBase, const TFileStream& source,
                     std::int64_t sourceSize, bool written, bool manifestIsAnInput, CommandNotes& notes,
                     MessagesWhenDue& messages) {
    const std::string manifestPath = ManifestName(partsBase);
    // A name that is an input is neither written nor removed, since the file there is the source
    // or a part. Only the note tells of it.
    if (manifestIsAnInput) {
        notes.Note(ManifestNotWrittenText(manifestPath, _(kManifestIsAnInputText)));
    } else if (written) {
        // The manifest starts without a digest; `Finish` appends it once the parts are on the
        // device.
        manifest.emplace(manifestPath, PartSetManifest{FileNameComponent(source.Path()), sourceSize, std::nullopt}, messages);
    } else if (!IsSameFile(manifestPath, source.Path())) {
        RemoveFileName(manifestPath);
    }
    // An earlier set's recovery files would describe parts that are gone.
    RemoveRecoveryFiles(SplitRecoveryBase(partsBase), AbsolutePath(source.Path()), &messages);
}

// Only the tail past the old text's length is written, at that offset, so the finished text must
// begin with the unfinished one. For example, with 40 bytes before and 52 after, 12 bytes go at
// offset 40. Only an `Exception` removes the manifest and notes why; other throws pass on.
void RunManifest::Finish(const Digest& digest, CommandNotes& notes, MessagesWhenDue& messages) {
    const std::string before = ManifestText(recorded_);
    recorded_.digest = digest;
    const std::string after = ManifestText(recorded_);
    try {
        file_->WriteAt(static_cast<std::int64_t>(before.size()), after.data() + before.size(), after.size() - before.size());
        file_->FlushToDevice(&messages);
        file_->Close();
    } catch (const Exception& error) {
        Remove();
        notes.Note(ManifestNotWrittenText(path_, error.Message()));
    }
}

void RunManifest::Remove() noexcept {
    // The stream is dropped before its name is unlinked.
    file_.reset();
    UnlinkPath(path_);
}

std::optional<Digest> WriteParts(TFileStream& source, TFileStream& firstPart, const PartRun& partRun, SplitFrontEnd& frontEnd,
                                 PartsOfThisRun& parts, bool sum, SplitRecovery* recovery, ProgressIndicator& bar) {
    const PartLayout& layout = partRun.layout;
    const std::int64_t sourceSize = layout.sourceSize;
    // With a recovery follower, that follower moves the bar through its own work, so the copy
    // reports its progress there instead of to `bar`.
    ProgressIndicator& progress = recovery != nullptr ? *recovery : bar;
    // The flush mode is chosen by the parts of this run (`end - first`), not by the whole layout.
    const CopyRun::TargetFlush flush = FlushFor(partRun.end - partRun.first, layout.partSize, firstPart);
    CopyRun run(frontEnd.messages, flush);
    std::optional<ChecksumFollower> checksum;
    if (sum) run.Follow(checksum.emplace(source));
    // Before the commits: the recovery files it writes at its end go to the device with the
    // parts, in the last commit.
    if (recovery != nullptr) run.Follow(*recovery);
    std::optional<FlushBehind> commits;
    // The file system's commits follow the copy only when the caller flushes. In the EachFile mode
    // each part is flushed on its own.
    if (flush == CopyRun::TargetFlush::ByTheCaller) run.Follow(commits.emplace(firstPart, FlushBehind::Reach::FileSystem));
    StepWatcher shown([&](const CopyStep& step) {
        // An empty source shows 100 to avoid dividing by zero. The `long double` product cannot
        // overflow where `100 * position` in `int64` would on very large sources. For example,
        // position 250 of 1000 shows 25.0.
        progress.ShowPartway(sourceSize == 0 ? 100.0 : static_cast<double>(100.0L * step.sourcePosition / sourceSize));
    });
    run.Follow(shown);
    for (std::int64_t k = partRun.first; k < partRun.end; ++k) {
        const std::int64_t count = layout.SizeOfPart(k);
        // The first part is the caller's stream and stays with it. Later parts are created through
        // `parts`, so a stop removes them, and each one's ownership moves into the run after its
        // copy.
        if (k == partRun.first) {
            run.Copy(source, firstPart, count);
            run.Complete(firstPart);
        } else {
            auto later = std::make_unique<TFileStream>(parts.Create(PartName(partRun.partsBase, k)));
            run.Copy(source, *later, count);
            run.Release(std::move(later));
        }
        // The position and the messages are handled once per part, so a long part moves the bar
        // only through `shown`.
        progress.SetPosition(PercentDone(source.Position(), sourceSize));
        LetMessagesThrough(frontEnd.messages);
    }
    run.Finish();
    // Their names too: a commit of the file system has them, flushes of the files have not.
    if (flush == CopyRun::TargetFlush::EachFile) SyncFolder(FolderComponent(firstPart.Path()), &run.Messages());
    // Without a wanted sum there is no follower, and nothing is returned.
    if (!checksum) return std::nullopt;
    return checksum->Sum();
}

// The numbers run from 1 to `partCount` with their layout sizes, the empty last part included.
// Source 10 with parts of 4 gives 4, 4, 2; source 8 gives 4, 4, 0.
std::vector<SplitPart> PartsOf(const std::string& partsBase, const PartLayout& layout) {
    std::vector<SplitPart> parts;
    for (std::int64_t k = 1; k <= layout.partCount; ++k) {
        parts.push_back({PartName(partsBase, k), static_cast<std::uint64_t>(layout.SizeOfPart(k))});
    }
    return parts;
}

std::string PartsBaseIn(const std::string& folder, const std::string& sourcePath) {
    // An empty folder yields the source's own path, so the parts lie beside the source.
    return folder.empty() ? sourcePath : JoinFolderAndName(folder, FileNameComponent(sourcePath));
}

SetFileSizes SetFilesOf(const PartLayout& layout, const std::string& partsBase, const TFileStream& source, Manifest manifest,
                        const std::optional<par2::RecoveryWish>& wish) {
    SetFileSizes set;
    for (std::int64_t k = 1; k <= layout.partCount; ++k) set.parts.push_back(layout.SizeOfPart(k));
    // Leaving out the manifest leaves out the recovery files too, so only the parts count.
    if (manifest == Manifest::LeaveOut) return set;
    // The manifest's size is that of its text for the source's name and size with a CRC-32 digest.
    set.manifest = static_cast<std::int64_t>(
        ManifestText(PartSetManifest{FileNameComponent(source.Path()), layout.sourceSize, Crc32Digest(0)}).size());
    const PlannedRecovery plan = PlanSplitRecovery(PartsOf(partsBase, layout), wish, SplitRecoveryBase(partsBase));
    if (!plan.Writes()) return set;
    set.index = static_cast<std::int64_t>(plan.indexSize);
    for (const PlannedRecovery::Volume& volume : plan.volumes) set.volumes.push_back(static_cast<std::int64_t>(volume.size));
    return set;
}

DiskRoom PlannedRoomOf(const std::string& folder, const std::string& partsBase, const FileIdentity& source) {
    // With the room without end (2^62 bytes) and block 1, nothing is refused. This applies when
    // the room cannot be asked, when the free space is not plain, or when the folder is on the
    // source's device and shares blocks.
    constexpr std::int64_t kWithoutEnd = std::int64_t{1} << 62;
    const std::optional<FolderRoom> told = RoomOf(folder);
    // An empty folder means the current directory.
    const std::optional<FileIdentity> there = IdentityOf(folder.empty() ? "." : folder);
    const bool shared = told && told->sharesBlocks && there && there->device == source.device;
    if (!told || !told->plain || shared) return DiskRoom{.available = kWithoutEnd, .block = 1, .fat = told && told->fat};
    DiskRoom room{.available = told->available, .block = told->block, .fat = told->fat};
    room.replacedSetFiles = RoomOfReplaced(ManifestName(partsBase));
    const RecoveryFileNames recovery = FindRecoveryFiles(SplitRecoveryBase(partsBase));
    if (!recovery.index.empty()) room.replacedSetFiles += RoomOfReplaced(recovery.index);
    for (const std::string& volume : recovery.volumes) room.replacedSetFiles += RoomOfReplaced(volume);
    // The index is zero-based: part 0 is the name numbered 1.
    room.replacedPart = [partsBase](std::size_t part) {
        return RoomOfReplaced(PartName(partsBase, static_cast<std::int64_t>(part) + 1));
    };
    for (const std::string& part : FindEarlierPartsOnDisk(partsBase, {}, source, 1, 0).leftovers) {
        room.earlierParts += RoomOfReplaced(part);
    }
    return room;
}

SizedForDisks SizeForDisks(const PartSizing& sizing, const TFileStream& source, std::int64_t sourceSize,
                           const std::vector<std::string>& folders,
                           Manifest manifest, const std::optional<par2::RecoveryWish>& wish) {
    std::vector<FolderRoom> rooms;
    // Folders whose room cannot be asked are dropped here. FAT is therefore judged only by those
    // that answered, and FillDisk with none of them gives no layout.
    for (const std::string& folder : folders) {
        if (const std::optional<FolderRoom> room = RoomOf(folder)) rooms.push_back(*room);
    }
    const bool onFat = std::any_of(rooms.begin(), rooms.end(), [](const FolderRoom& room) { return room.fat; });
    PartSizing asked = sizing;
    if (std::holds_alternative<FillDisk>(sizing)) {
        if (rooms.empty()) return {};
        std::vector<DiskRoom> disks;
        for (const FolderRoom& room : rooms) disks.push_back({.available = room.available, .block = room.block, .fat = room.fat});
        const std::string partsBase = PartsBaseIn(folders.empty() ? std::string() : folders.front(), source.Path());
        // For each candidate part size, the callback gives the manifest's size, the index's size
        // and the largest volume, which `FillPartSize` weighs against the disks. A size whose part
        // count is impossible gives empty sizes.
        const std::int64_t size = FillPartSize(disks, [&](std::int64_t partSize) {
            const std::optional<std::int64_t> count = SplitPartCount(sourceSize, partSize);
            if (!count) return SetFilesOfPartSize{};
            const SetFileSizes files = SetFilesOf(PartLayout{sourceSize, partSize, *count}, partsBase, source, manifest, wish);
            const auto largest = std::max_element(files.volumes.begin(), files.volumes.end());
            return SetFilesOfPartSize{files.manifest, files.index, largest == files.volumes.end() ? 0 : *largest};
        });
        asked = PartBytes{size};
    }
    SizedForDisks sized{LayoutOf(asked, sourceSize)};
    // The FAT cap applies after FillDisk too. The layout is computed again with the capped size,
    // so the part count grows and may exceed `kMostParts`, which leaves no layout.
    if (sized.layout && onFat && sized.layout->partSize > kLargestFatFile) {
        sized.layout = LayoutOf(PartBytes{kLargestFatFile}, sourceSize);
        sized.cutForFat = true;
    }
    return sized;
}

}  // namespace skarvel
