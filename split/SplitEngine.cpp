// SPDX-License-Identifier: GPL-3.0-or-later
#include "split/SplitEngine.h"

#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "base/Errors.h"
#include "checksum/ChecksumFollower.h"
#include "copy/CopyRun.h"
#include "copy/FlushBehind.h"
#include "platform/FileIdentity.h"
#include "platform/FileSizeQuery.h"
#include "platform/DeviceWait.h"
#include "platform/FileStream.h"
#include "platform/Paths.h"
#include "platform/SmallFile.h"
#include "platform/PathCalls.h"
#include "platform/SystemCalls.h"
#include "set/EarlierSet.h"
#include "set/Manifest.h"
#include "set/PartNames.h"
#include "set/RecoveryNames.h"
#include "set/SplitRecovery.h"
#include "text/PathComponents.h"

namespace skarvel {
namespace {

// The parts one split writes: each is refused when it is a file this run wrote already (two
// part names that lead to one file), and all of them go again when the user stops the run.
class PartsOfThisRun {
public:
    explicit PartsOfThisRun(MessagesWhenDue& messages) : messages_(messages) {}

    TFileStream Create(const std::string& path) {
        TFileStream part = TFileStream::Create(path, written_, &messages_);
        paths_.push_back(path);
        written_.insert(part.Identity());
        return part;
    }

    // Freeing a large part's blocks takes a while: the window answers meanwhile.
    void RemoveAll() noexcept {
        for (const std::string& path : paths_) WaitForDevice(&messages_, [&path] { return UnlinkPath(path); });
    }

private:
    MessagesWhenDue& messages_;
    std::vector<std::string> paths_;
    std::set<FileIdentity> written_;
};

// How the parts of a split reach the device. A few large ones are each flushed as soon as
// their write-back is done, while the next ones are written, so that the device's own cache
// never has much left at the end. Many small ones would pay a journal commit and a flush of
// the device each (3 ms a part here: 2.5 s for 820 parts of 640Кб.): one commit of their file
// system follows the copy on a thread of its own instead. A file system in user space (FUSE)
// commits nothing for its daemon's device: each file is flushed there, whatever their number.
CopyRun::TargetFlush FlushFor(const PartLayout& layout, const TFileStream& firstPart) {
    constexpr std::int64_t kFewParts = 64;
    constexpr std::int64_t kLargePart = std::int64_t{4} << 20;
    if (firstPart.OnUserSpaceFileSystem()) return CopyRun::TargetFlush::EachFile;
    const bool fewLargeParts = layout.partCount <= kFewParts && layout.partSize >= kLargePart;
    return fewLargeParts ? CopyRun::TargetFlush::EachFile : CopyRun::TargetFlush::ByTheCaller;
}

// Writes the parts, the first of them created already and held by the caller, in one copy
// run; gives the CRC-32 of the bytes they hold when one is wanted, summed on a second thread
// just behind the copy while the source's pages are still in the page cache. The sizes are
// those the source had when the split began: a source that grows meanwhile is split as it was.
// Each part's write-back follows its copy on the run's queue and goes on while the next parts
// are written; the progress never runs more than about the pace's window ahead of the device,
// about a second of its writing, and no wait for the device holds the window.
//
// The recovery files' follower, when there is one, reads the source behind the copy too and
// moves the bar with its own work.
std::optional<Digest> WriteParts(TFileStream& source, TFileStream& firstPart, const PartLayout& layout,
                                 SplitFrontEnd& frontEnd, PartsOfThisRun& parts, bool sum, SplitRecovery* recovery) {
    const std::int64_t sourceSize = layout.sourceSize;
    ProgressIndicator& progress = recovery != nullptr ? *recovery : frontEnd.progress;
    const CopyRun::TargetFlush flush = FlushFor(layout, firstPart);
    CopyRun run(frontEnd.messages, flush);
    std::optional<ChecksumFollower> checksum;
    if (sum) run.Follow(checksum.emplace(source));
    // Before the commits: the recovery files it writes at its end go to the device with the
    // parts, in the last commit.
    if (recovery != nullptr) run.Follow(*recovery);
    std::optional<FlushBehind> commits;
    if (flush == CopyRun::TargetFlush::ByTheCaller) run.Follow(commits.emplace(firstPart, FlushBehind::Reach::FileSystem));
    StepWatcher bar([&](const CopyStep& step) {
        progress.ShowPartway(static_cast<double>(100.0L * step.done / sourceSize));
    });
    run.Follow(bar);
    for (std::int64_t k = 1; k <= layout.partCount; ++k) {
        const std::int64_t count = layout.SizeOfPart(k);
        if (k == 1) {
            run.Copy(source, firstPart, count);
            run.Complete(firstPart);
        } else {
            auto later = std::make_unique<TFileStream>(parts.Create(PartName(source.Path(), k)));
            run.Copy(source, *later, count);
            run.Release(std::move(later));
        }
        progress.SetPosition(PercentDone(source.Position(), sourceSize));
        LetMessagesThrough(frontEnd.messages);
    }
    run.Finish();
    // Their names too: a commit of the file system has them, flushes of the files have not.
    if (flush == CopyRun::TargetFlush::EachFile) SyncFolder(FolderComponent(firstPart.Path()), &run.Messages());
    if (!checksum) return std::nullopt;
    return checksum->Sum();
}

// The manifest must not take the place of the source, nor of a part of this set under another
// name (a link, dangling or not, that leads to one).
bool ManifestWouldReplaceAnInput(const std::string& manifestPath, const TFileStream& source, std::int64_t partCount) {
    if (IsSameFile(manifestPath, source.Path())) return true;
    if (!EntryExists(manifestPath)) return false;
    const std::string ledTo = AbsolutePath(PathLedTo(manifestPath));
    const std::optional<FileIdentity> manifest = IdentityOf(manifestPath);
    for (std::int64_t k = 1; k <= partCount; ++k) {
        const std::string part = PartName(source.Path(), k);
        if (AbsolutePath(part) == ledTo || (manifest && IdentityOf(part) == manifest)) return true;
    }
    return false;
}

// The manifest of this run: written before the first part's bytes with the name and size of
// what the parts will hold, and given its CRC-32 only once every part is on the device. A
// split that fails or is killed on the way leaves it without a CRC, and no join or verify
// takes such a set for whole.
class RunManifest {
public:
    RunManifest(const std::string& path, const PartSetManifest& unfinished, MessagesWhenDue& messages)
        : path_(path), recorded_(unfinished), file_(WriteFileInPlace(path, ManifestText(unfinished), &messages)) {}
    RunManifest(const RunManifest&) = delete;
    RunManifest& operator=(const RunManifest&) = delete;

    // Adds the digest at the end of what is there. A manifest that cannot be finished goes,
    // so that it does not turn a whole set into a refused one, and a note tells why.
    void Finish(const Digest& digest, CommandNotes& notes, MessagesWhenDue& messages) {
        const std::string before = ManifestText(recorded_);
        recorded_.digest = digest;
        const std::string after = ManifestText(recorded_);
        try {
            file_->WriteAt(static_cast<std::int64_t>(before.size()), after.data() + before.size(),
                           after.size() - before.size());
            file_->FlushToDevice(&messages);
            file_->Close();
        } catch (const Exception& error) {
            Remove();
            notes.Note(ManifestNotWrittenText(path_, error.Message()));
        }
    }

    // The manifest is this run's own file: it goes with the parts of a stopped run.
    void Remove() noexcept {
        file_.reset();
        UnlinkPath(path_);
    }

private:
    std::string path_;
    PartSetManifest recorded_;
    std::optional<TFileStream> file_;
};

}  // namespace

std::optional<std::int64_t> SplitPartCount(std::int64_t sourceSize, std::int64_t partSize) {
    if (partSize <= 0 || sourceSize < 0) return std::nullopt;
    const std::int64_t count = sourceSize / partSize + 1;
    if (count > kMostParts) return std::nullopt;
    return count;
}

bool IsPlausible(const PartSizing& sizing) {
    if (const auto* bytes = std::get_if<PartBytes>(&sizing)) return bytes->bytes > 0;
    return std::get<PartCount>(sizing).count >= 1;
}

std::optional<PartLayout> LayoutOf(const PartSizing& sizing, std::int64_t sourceSize) {
    if (const auto* bytes = std::get_if<PartBytes>(&sizing)) {
        const std::optional<std::int64_t> count = SplitPartCount(sourceSize, bytes->bytes);
        if (!count) return std::nullopt;
        return PartLayout{sourceSize, bytes->bytes, *count};
    }
    const std::int64_t count = std::get<PartCount>(sizing).count;
    const std::int64_t partSize = PartSizeForCount(sourceSize, count);
    if (partSize <= 0 || count > kMostParts) return std::nullopt;
    return PartLayout{sourceSize, partSize, count};
}

// The parts of the layout, as the recovery files describe them.
std::vector<SplitPart> PartsOf(const TFileStream& source, const PartLayout& layout) {
    std::vector<SplitPart> parts;
    for (std::int64_t k = 1; k <= layout.partCount; ++k) {
        parts.push_back({PartName(source.Path(), k), static_cast<std::uint64_t>(layout.SizeOfPart(k))});
    }
    return parts;
}

SplitOutcome Split(const std::string& sourcePath, const PartSizing& sizing, SplitFrontEnd& frontEnd, Manifest manifest,
                   const std::optional<par2::RecoveryWish>& recoveryWish) {
    frontEnd.progress.SetPosition(0);
    TFileStream source = TFileStream::OpenForReading(sourcePath);
    const std::int64_t sourceSize = source.Size();
    const std::optional<PartLayout> layout = LayoutOf(sizing, sourceSize);
    if (!layout) return SplitOutcome::PartSizeInvalid;
    const std::int64_t partCount = layout->partCount;
    const EarlierParts earlier = FindEarlierParts(sourcePath, source.Identity(), partCount);
    if (earlier.sourceAmongParts) return SplitOutcome::SourceIsAPart;
    if (earlier.Count() > 0 &&
        !frontEnd.replaceParts.Confirm(PartsExistQuestion(sourcePath, earlier.Count(), earlier.link))) {
        return SplitOutcome::Declined;
    }
    const std::string manifestPath = ManifestName(sourcePath);
    const std::string firstPartPath = PartName(source.Path(), 1);
    const bool written = manifest == Manifest::Write;
    const bool manifestIsAnInput = written && ManifestWouldReplaceAnInput(manifestPath, source, partCount);
    // Another Skarvel process that splits or joins this set now is told before anything of
    // it changes.
    RefuseIfHeldElsewhere(firstPartPath);
    if (written && !manifestIsAnInput) RefuseIfHeldElsewhere(manifestPath);

    MessagesWhenDue messages(&frontEnd.messages);
    PartsOfThisRun parts(messages);
    std::optional<RunManifest> runManifest;
    std::optional<SplitRecovery> recovery;
    try {
        // The unfinished manifest is in place and on the device before any part is there: at no
        // instant does a kill leave parts that a join would take for a whole set.
        if (manifestIsAnInput) {
            frontEnd.notes.Note(ManifestNotWrittenText(manifestPath, _(kManifestIsAnInputText)));
        } else if (written) {
            runManifest.emplace(manifestPath, PartSetManifest{FileNameComponent(source.Path()), sourceSize, std::nullopt},
                                messages);
        } else if (!IsSameFile(manifestPath, sourcePath)) {
            RemoveFileName(manifestPath);
        }
        // So are the recovery files: an earlier set's would describe parts that are gone.
        RemoveRecoveryFiles(SplitRecoveryBase(source.Path()), AbsolutePath(source.Path()), &messages);
        if (written) recovery.emplace(source, PartsOf(source, *layout), recoveryWish, frontEnd.progress);
        // Held until the run ends: another Skarvel process that splits or joins this set
        // meanwhile is refused at its first part.
        TFileStream firstPart = parts.Create(firstPartPath);
        const std::optional<Digest> digest = WriteParts(source, firstPart, *layout, frontEnd, parts,
                                                        runManifest.has_value(), recovery ? &*recovery : nullptr);
        firstPart.Close();
        // In place before the manifest is finished: only then does a set count as whole.
        if (recovery) recovery->PutFilesInPlace(frontEnd.messages, frontEnd.notes);
        // Only once the new set is whole: a split that fails early leaves the earlier one be.
        RemoveLeftovers(
            earlier,
            [&](const std::string& part, const std::string& reason) {
                frontEnd.notes.Note(LeftoverNotRemovedText(part, reason));
            },
            &messages);
        if (runManifest) runManifest->Finish(*digest, frontEnd.notes, messages);
    } catch (const OperationStopped&) {
        parts.RemoveAll();
        if (runManifest) runManifest->Remove();
        if (recovery) recovery->RemoveFiles();
        return SplitOutcome::Stopped;
    }
    source.Close();
    return SplitOutcome::Done;
}

}  // namespace skarvel
