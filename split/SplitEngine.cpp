// SPDX-License-Identifier: GPL-3.0-or-later
#include "split/SplitEngine.h"

#include <optional>
#include <set>
#include <vector>

#include "base/Errors.h"
#include "parts/Manifest.h"
#include "parts/PartNames.h"
#include "parts/PathComponents.h"
#include "checksum/ChecksumFollower.h"
#include "platform/FileSizeQuery.h"
#include "platform/FileStream.h"
#include "platform/SmallFile.h"
#include "platform/StreamCopy.h"
#include "platform/SystemCalls.h"
#include "split/EarlierSet.h"

namespace skarvel {
namespace {

// The parts one split writes: each is refused when it is a file this run wrote already (two
// part names that lead to one file), and all of them go again when the user stops the run.
class PartsOfThisRun {
public:
    TFileStream Create(const std::string& path) {
        TFileStream part = TFileStream::Create(path, written_);
        paths_.push_back(path);
        written_.insert(part.Identity());
        return part;
    }

    bool Holds(const std::optional<FileIdentity>& file) const { return file && written_.contains(*file); }

    void RemoveAll() noexcept {
        for (const std::string& path : paths_) Sys().Unlink(path.c_str());
    }

private:
    std::vector<std::string> paths_;
    std::set<FileIdentity> written_;
};

// Writes the parts; gives the source's CRC-32 when one is wanted, summed on a second
// thread just behind the copy while the source's pages are still in the page cache.
std::optional<std::uint32_t> WriteParts(TFileStream& source, std::int64_t partCount, std::int64_t partSize,
                                        SplitFrontEnd& frontEnd, PartsOfThisRun& parts, bool sum) {
    const std::int64_t sourceSize = source.Size();
    std::optional<ChecksumFollower> checksum;
    if (sum) checksum.emplace(source);
    CopyPacing pacing{&frontEnd.messages};
    if (checksum) pacing.afterTransfer = [&](const TFileStream& from, const TFileStream&) { checksum->Advance(from.Position()); };
    for (std::int64_t k = 1; k <= partCount; ++k) {
        TFileStream part = parts.Create(PartName(source.Path(), k));
        const std::int64_t rest = sourceSize - source.Position();
        if (rest < partSize) partSize = rest;
        CopyStream(source, part, partSize, pacing);
        frontEnd.progress.SetPosition(PercentDone(source.Position(), sourceSize));
        LetMessagesThrough(frontEnd.messages);
        part.Close();
    }
    if (!checksum) return std::nullopt;
    return checksum->Finish(sourceSize, [&] { LetMessagesThrough(frontEnd.messages); }, pacing.interval);
}

// The manifest must not take the place of the source, nor of a part through a link.
bool ManifestWouldReplaceAnInput(const std::string& manifestPath, const TFileStream& source,
                                 const PartsOfThisRun& parts) {
    return IsSameFile(manifestPath, source.Path()) || parts.Holds(IdentityOf(manifestPath));
}

void WriteManifest(const std::string& manifestPath, const TFileStream& source, std::uint32_t crc,
                   const PartsOfThisRun& parts, CommandNotes& notes) {
    if (ManifestWouldReplaceAnInput(manifestPath, source, parts)) {
        notes.Note(ManifestNotWrittenText(manifestPath));
        return;
    }
    const PartSetManifest manifest{FileNameComponent(source.Path()), source.Size(), crc};
    WriteFileInPlace(manifestPath, ManifestText(manifest));
}

}  // namespace

std::optional<std::int64_t> SplitPartCount(std::int64_t sourceSize, std::int64_t partSize) {
    if (partSize <= 0 || sourceSize < 0) return std::nullopt;
    const std::int64_t count = sourceSize / partSize + 1;
    if (count > kMostParts) return std::nullopt;
    return count;
}

SplitOutcome Split(const std::string& sourcePath, std::int64_t partSize, SplitFrontEnd& frontEnd, Manifest manifest) {
    frontEnd.progress.SetPosition(0);
    TFileStream source = TFileStream::OpenForReading(sourcePath);
    const std::optional<std::int64_t> partCount = SplitPartCount(source.Size(), partSize);
    if (!partCount) return SplitOutcome::PartSizeInvalid;
    const EarlierParts earlier = FindEarlierParts(sourcePath, source.Identity(), *partCount);
    if (earlier.Count() > 0 && !frontEnd.replaceParts.Confirm(PartsExistQuestion(sourcePath, earlier.Count()))) {
        return SplitOutcome::Declined;
    }
    const std::string manifestPath = ManifestName(sourcePath);
    if (!IsSameFile(manifestPath, sourcePath)) RemoveFileName(manifestPath);

    PartsOfThisRun parts;
    try {
        const std::optional<std::uint32_t> crc =
            WriteParts(source, *partCount, partSize, frontEnd, parts, manifest == Manifest::Write);
        // Only once the new set is whole: a split that fails early leaves the earlier one be.
        RemoveLeftovers(earlier);
        if (crc) WriteManifest(manifestPath, source, *crc, parts, frontEnd.notes);
    } catch (const OperationStopped&) {
        parts.RemoveAll();
        return SplitOutcome::Stopped;
    }
    source.Close();
    return SplitOutcome::Done;
}

}  // namespace skarvel
