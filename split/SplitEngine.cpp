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
#include "split/SplitPieces.h"
#include "text/PathComponents.h"

namespace skarvel {
namespace {

// The manifest must not take the place of the source, nor of a part of this set under another
// name (a link, dangling or not, that leads to one).
bool ManifestWouldReplaceAnInput(const std::string& manifestPath, const TFileStream& source, const std::string& partsBase,
                                 std::int64_t partCount) {
    if (IsSameFile(manifestPath, source.Path())) return true;
    if (!EntryExists(manifestPath)) return false;
    const std::string ledTo = AbsolutePath(PathLedTo(manifestPath));
    const std::optional<FileIdentity> manifest = IdentityOf(manifestPath);
    for (std::int64_t k = 1; k <= partCount; ++k) {
        const std::string part = PartName(partsBase, k);
        if (AbsolutePath(part) == ledTo || (manifest && IdentityOf(part) == manifest)) return true;
    }
    return false;
}

}  // namespace

std::optional<std::int64_t> SplitPartCount(std::int64_t sourceSize, std::int64_t partSize) {
    if (partSize <= 0 || sourceSize < 0) return std::nullopt;
    const std::int64_t count = sourceSize / partSize + 1;
    if (count > kMostParts) return std::nullopt;
    return count;
}

bool IsPlausible(const PartSizing& sizing) {
    if (std::holds_alternative<FillDisk>(sizing)) return true;
    if (const auto* bytes = std::get_if<PartBytes>(&sizing)) return bytes->bytes > 0;
    return std::get<PartCount>(sizing).count >= 1;
}

std::optional<PartLayout> LayoutOf(const PartSizing& sizing, std::int64_t sourceSize) {
    if (const auto* bytes = std::get_if<PartBytes>(&sizing)) {
        const std::optional<std::int64_t> count = SplitPartCount(sourceSize, bytes->bytes);
        if (!count) return std::nullopt;
        return PartLayout{sourceSize, bytes->bytes, *count};
    }
    // The disks' room resolves it first (SizeForDisks).
    if (std::holds_alternative<FillDisk>(sizing)) return std::nullopt;
    const std::int64_t count = std::get<PartCount>(sizing).count;
    const std::int64_t partSize = PartSizeForCount(sourceSize, count);
    if (partSize <= 0 || count > kMostParts) return std::nullopt;
    return PartLayout{sourceSize, partSize, count};
}

SplitResult Split(const std::string& sourcePath, const PartSizing& sizing, SplitFrontEnd& frontEnd, Manifest manifest,
                  const std::optional<par2::RecoveryWish>& recoveryWish, const std::string& partsFolder) {
    frontEnd.progress.SetPosition(0);
    TFileStream source = TFileStream::OpenForReading(sourcePath);
    const std::int64_t sourceSize = source.Size();
    const std::string folder = partsFolder.empty() ? FolderComponent(source.Path()) : partsFolder;
    const std::string partsBase = PartsBaseIn(partsFolder, source.Path());
    const SizedForDisks sized = SizeForDisks(sizing, source, sourceSize, {folder}, manifest, recoveryWish);
    if (!sized.layout) return SplitOutcome::PartSizeInvalid;
    const PartLayout& layout = *sized.layout;
    const std::int64_t partCount = layout.partCount;
    const EarlierParts earlier = FindEarlierParts(sourcePath, source.Identity(), partCount, partsBase);
    if (earlier.sourceAmongParts) return SplitOutcome::SourceIsAPart;
    // Said before the first byte, not at the last part.
    const std::int64_t lacking = ShortOfRoom(SetFilesOf(layout, partsBase, source, manifest, recoveryWish),
                                            PlannedRoomOf(folder, partsBase, source.Identity()));
    if (lacking > 0) return SplitResult{SplitOutcome::NoRoom, lacking};
    if (earlier.Count() > 0 &&
        !frontEnd.replaceParts.Confirm(PartsExistQuestion(sourcePath, earlier.Count(), earlier.link))) {
        return SplitOutcome::Declined;
    }
    if (sized.cutForFat) frontEnd.notes.Note(_(kPartsCutForFatText));
    const std::string manifestPath = ManifestName(partsBase);
    const std::string firstPartPath = PartName(partsBase, 1);
    const bool written = manifest == Manifest::Write;
    const bool manifestIsAnInput = written && ManifestWouldReplaceAnInput(manifestPath, source, partsBase, partCount);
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
        PrepareSetFiles(runManifest, partsBase, source, sourceSize, written, manifestIsAnInput, frontEnd.notes, messages);
        const std::string recoveryBase = SplitRecoveryBase(partsBase);
        if (written) {
            recovery.emplace(source, PartsOf(partsBase, layout), recoveryWish, frontEnd.progress, kRecoveryWindowBytes,
                             RecoveryPlacement{.base = recoveryBase});
        }
        // Held until the run ends: another Skarvel process that splits or joins this set
        // meanwhile is refused at its first part.
        TFileStream firstPart = parts.Create(firstPartPath);
        const std::optional<Digest> digest =
            WriteParts(source, firstPart, PartRun{layout, 1, partCount + 1, partsBase}, frontEnd, parts,
                       runManifest.has_value(), recovery ? &*recovery : nullptr, frontEnd.progress);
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
