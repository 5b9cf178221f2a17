// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/PartSet.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "base/Errors.h"
#include "join/JoinOutcome.h"
#include "parts/PartNames.h"
#include "parts/PathComponents.h"
#include "parts/Wildcard.h"
#include "platform/FileIdentity.h"
#include "platform/FileSizeQuery.h"
#include "platform/FileStream.h"
#include "platform/Paths.h"
#include "platform/SmallFile.h"
#include "platform/SystemCalls.h"
#include "platform/SystemError.h"

namespace skarvel {
namespace {

class PartWalk {
public:
    explicit PartWalk(const std::string& firstPart) : current_(firstPart) {}
    std::string Name() const { return FileNameComponent(current_); }
    bool Exists() const { return IsExistingPart(current_); }
    std::int64_t Size() const { return std::max<std::int64_t>(FileSizeQuery(current_), 0); }
    void Next() { current_ = NextPart(current_); }

private:
    std::string current_;
};

// Why what lies at a manifest's name cannot be one, judged before it is opened; empty when it
// may be read, or when nothing is there.
std::string UnfitAsManifest(const std::string& path) {
    struct stat status {};
    if (Sys().Lstat(path.c_str(), &status) != 0) return errno == ENOENT ? std::string() : SystemErrorText(errno);
    if (Sys().Stat(path.c_str(), &status) != 0) return SystemErrorText(errno);
    if (S_ISDIR(status.st_mode)) return SystemErrorText(EISDIR);
    if (!S_ISREG(status.st_mode)) return kNotARegularFileText;
    if (status.st_size == 0) return _(kManifestEmpty);
    if (status.st_size > static_cast<std::int64_t>(kLargestManifest)) return SystemErrorText(EFBIG);
    return {};
}

}  // namespace

int StartingNumber(const std::string& part) { return PartNumberOf(part).value_or(1); }

std::string NextPart(const std::string& part) { return PartName(part, StartingNumber(part) + 1); }

std::optional<std::string> PartBelow(const std::string& part) {
    const std::optional<int> number = PartNumberOf(part);
    if (!number || *number == 0) return std::nullopt;
    std::string below = PartName(part, *number - 1);
    if (!IsExistingPart(below)) return std::nullopt;
    return below;
}

bool IsExistingPart(const std::string& path) {
    if (HasWildcard(FileNameComponent(path))) {
        const std::optional<DirectoryEntry> entry = FindFirstEntry(path);
        return entry && !entry->folder;
    }
    struct stat status {};
    if (Sys().Lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) return false;
        // A part that cannot be looked up is not a missing one: the join must not end short.
        throw EFOpenError(AbsolutePath(path), SystemErrorText(errno));
    }
    // A link whose target is gone counts: opening it tells the user.
    if (S_ISLNK(status.st_mode) && Sys().Stat(path.c_str(), &status) != 0) return true;
    return !S_ISDIR(status.st_mode);
}

bool JoinedFileIsAPart(const std::string& firstPart, const std::string& joinedPath) {
    // A link is judged by where it leads: creating it creates that file.
    const std::string joined = PathLedTo(joinedPath);
    std::string current = firstPart;
    for (; IsExistingPart(current); current = NextPart(current)) {
        if (IsSameFile(current, joined)) return true;
    }
    // The first name that is missing now is the one the join would look for next, and the
    // joined file would be there by then.
    return IsSameFile(current, joined);
}

bool MatchesManifest(const PartSetManifest& manifest, std::int64_t size, std::uint32_t crc, CommandNotes& notes) {
    // An unfinished manifest has no CRC-32 to match: its split never got to the end.
    if (!manifest.finished) return false;
    if (size == manifest.size && crc == manifest.crc32) return true;
    notes.Note(ChecksumValuesText(manifest.size, manifest.crc32, size, crc));
    return false;
}

ManifestBeside LookUpManifestBeside(const std::string& part) {
    // Our own name first, then the one other tools write.
    std::string path = ManifestName(part);
    if (!EntryExists(path) && EntryExists(ManifestNameLessNumber(part))) path = ManifestNameLessNumber(part);
    ManifestBeside beside{path, std::nullopt, {}};
    beside.unusable = UnfitAsManifest(beside.path);
    if (!beside.unusable.empty() || !EntryExists(beside.path)) return beside;
    try {
        beside.manifest = ParseManifest(ReadSmallFile(beside.path, kLargestManifest));
        if (!beside.manifest) beside.unusable = _(kManifestContentsWrong);
    } catch (const Exception& error) {
        beside.unusable = error.Message();
    }
    return beside;
}

std::optional<PartSetManifest> ReadManifestBeside(const std::string& part, CommandNotes& notes) {
    const ManifestBeside beside = LookUpManifestBeside(part);
    if (!beside.unusable.empty()) notes.Note(ManifestUnreadableText(beside.path, beside.unusable));
    return beside.manifest;
}

std::optional<JoinResult> RefusalOf(const PartSetCheck& check, CommandNotes& notes) {
    switch (check.verdict) {
        case PartSetCheck::Verdict::PartMissing: return JoinResult{JoinOutcome::PartMissing, check.problemPart};
        case PartSetCheck::Verdict::PartShort: return JoinResult{JoinOutcome::PartShort, check.problemPart};
        case PartSetCheck::Verdict::PartDoesNotFit: return JoinResult{JoinOutcome::PartDoesNotFit, check.problemPart};
        case PartSetCheck::Verdict::Complete: break;
    }
    std::string leftovers;
    for (const std::string& name : check.leftovers) leftovers += (leftovers.empty() ? "" : ", ") + name;
    if (!leftovers.empty()) notes.Note(LeftoverPartsText(leftovers));
    return std::nullopt;
}

PartSetCheck CheckPartSet(const std::string& firstPart, std::int64_t setSize) {
    PartSetCheck check;
    PartWalk part(firstPart);
    std::int64_t firstSize = 0;
    std::string firstShortPart;
    for (std::int64_t sum = 0; check.partCount == 0 || sum < setSize; part.Next()) {
        // Less than a part is missing: it is the short one's. More is missing parts, maybe
        // before the first (a join started from a middle part).
        if (!part.Exists() && !firstShortPart.empty() && setSize - sum < firstSize) {
            return {PartSetCheck::Verdict::PartShort, check.partCount, firstShortPart, {}};
        }
        if (!part.Exists()) return {PartSetCheck::Verdict::PartMissing, check.partCount, part.Name(), {}};
        const std::int64_t size = part.Size();
        // Sizes near the 64-bit limit must not overflow the sum: compared with what is left.
        if (size > setSize - sum) return {PartSetCheck::Verdict::PartDoesNotFit, check.partCount, part.Name(), {}};
        if (check.partCount == 0) firstSize = size;
        if (size < firstSize && firstShortPart.empty()) firstShortPart = part.Name();
        sum += size;
        ++check.partCount;
    }
    if (setSize > 0 && part.Exists() && part.Size() == 0) {
        ++check.partCount;
        part.Next();
    }
    for (; part.Exists(); part.Next()) check.leftovers.push_back(part.Name());
    return check;
}

PartSetCheck CheckPartSet(const std::string& firstPart, const PartSetManifest& manifest) {
    PartSetCheck check = CheckPartSet(firstPart, manifest.size);
    if (manifest.finished || check.verdict != PartSetCheck::Verdict::Complete) return check;
    return {PartSetCheck::Verdict::PartDoesNotFit, check.partCount,
            FileNameComponent(PartName(firstPart, std::max(check.partCount, 1))), {}};
}

}  // namespace skarvel
