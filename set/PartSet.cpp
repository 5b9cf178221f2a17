// SPDX-License-Identifier: GPL-3.0-or-later
#include "set/PartSet.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "base/Errors.h"
#include "platform/FileSizeQuery.h"
#include "platform/FileStream.h"
#include "platform/Paths.h"
#include "platform/PathCalls.h"
#include "platform/SystemCalls.h"
#include "platform/SystemError.h"
#include "set/PartNames.h"
#include "text/PathComponents.h"
#include "text/Wildcard.h"

namespace skarvel {

// An unnumbered name starts at 1, so movie.avi is followed by movie.002.
int StartingNumber(const std::string& part) { return PartNumberOf(part).value_or(1); }

std::string NextPart(const std::string& part) { return PartName(part, StartingNumber(part) + 1); }

std::string PartFromFirst(const std::string& firstPart, std::int64_t k) {
    // "movie.000" with k 2 gives "movie.002".
    return PartName(firstPart, StartingNumber(firstPart) + k);
}

std::optional<std::string> PartBelow(const std::string& part) {
    const std::optional<int> number = PartNumberOf(part);
    std::optional<std::string> lowest;
    // From movie.003 with .002 and .001 there and .000 absent, this gives movie.001; an unnumbered
    // part starts at -1 and gives nothing.
    for (int below = number.value_or(0) - 1; below >= 0 && IsExistingPart(PartName(part, below)); --below) {
        lowest = PartName(part, below);
    }
    return lowest;
}

bool IsExistingPart(const std::string& path) {
    // A file name with a wildcard is matched as a pattern, and the first entry found decides.
    if (HasWildcard(FileNameComponent(path))) {
        const std::optional<DirectoryEntry> entry = FindFirstEntry(path);
        return entry && !entry->folder;
    }
    struct stat status {};
    if (LstatPath(path, &status) != 0) {
        // errno is read right after the failed call, before anything can change it.
        if (errno == ENOENT) return false;
        // A part that cannot be looked up is not a missing one: the join must not end short.
        throw EFOpenError(AbsolutePath(path), SystemErrorText(errno));
    }
    // A link whose target is gone counts: opening it tells the user.
    if (S_ISLNK(status.st_mode) && StatPath(path, &status) != 0) return true;
    // Only a folder is refused; files, devices, FIFOs and links to them all count as parts.
    return !S_ISDIR(status.st_mode);
}

PartSet::PartSet(std::string firstPart, ManifestBeside manifest)
    : firstPart_(std::move(firstPart)), manifest_(std::move(manifest)) {
    Walk();
}

PartSet PartSet::Gather(const std::string& firstPart) { return Gather(firstPart, LookUpManifestBeside(firstPart)); }

PartSet PartSet::Gather(const std::string& firstPart, ManifestBeside manifest) {
    // Opened and closed only to raise an open error before the walk.
    TFileStream::OpenForReading(firstPart).Close();
    return PartSet(firstPart, std::move(manifest));
}

PartSet PartSet::From(const std::string& firstPart) const { return Gather(firstPart, manifest_); }

void PartSet::Walk() {
    std::string current = firstPart_;
    for (; IsExistingPart(current); current = NextPart(current)) {
        // A negative size from the query is stored as 0.
        parts_.push_back({current, std::max<std::int64_t>(FileSizeQuery(current), 0), IdentityOf(current)});
    }
    // The first name that was not there, where the walk stopped.
    nameAfterLast_ = current;
}

bool PartSet::WouldBeHitBy(const std::string& path) const {
    const std::string ledTo = PathLedTo(path);
    const std::optional<FileIdentity> target = IdentityOf(ledTo);
    const std::string absolute = AbsolutePath(ledTo);
    for (const PartFile& part : parts_) {
        // The same identity where both can be looked up, else the same absolute path.
        if (part.identity && target ? *part.identity == *target : AbsolutePath(part.path) == absolute) return true;
    }
    // Creating the name after the last would make the join take it as one more part.
    return IsSameFile(nameAfterLast_, ledTo);
}

bool PartSet::WouldBeHitBy(const std::string& path, const std::vector<std::string>& alsoRead) const {
    if (WouldBeHitBy(path)) return true;
    const std::string ledTo = PathLedTo(path);
    // The extra files are compared with where `path` leads, not with `path` itself.
    return std::any_of(alsoRead.begin(), alsoRead.end(), [&](const std::string& file) { return IsSameFile(file, ledTo); });
}

}  // namespace skarvel
