// SPDX-License-Identifier: GPL-3.0-or-later
#include "set/EarlierSet.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "base/Errors.h"
#include "platform/DeviceWait.h"
#include "platform/FileStream.h"
#include "platform/SystemError.h"
#include "platform/PathCalls.h"
#include "platform/Paths.h"
#include "platform/SmallFile.h"
#include "set/PartNames.h"
#include "text/PathComponents.h"

namespace skarvel {
namespace {

// An entry of exactly the part's name that is no folder, other than the source: a source
// name with "*" or "?" is a name, never a pattern that finds another set's parts. A symbolic
// link is one whatever it leads to, since it is replaced itself.
bool IsEarlierPart(const std::string& part, const FileIdentity& source) {
    struct stat status {};
    if (LstatPath(part, &status) != 0 || S_ISDIR(status.st_mode)) return false;
    return S_ISLNK(status.st_mode) || FileIdentity::Of(status) != source;
}

// A regular file at the name that is the source under another name: only a hard link, since a
// symbolic one is replaced itself.
bool IsHardLinkOf(const std::string& part, const FileIdentity& source) {
    struct stat status {};
    return LstatPath(part, &status) == 0 && S_ISREG(status.st_mode) && FileIdentity::Of(status) == source;
}

// Where a symbolic link leads, as it is written; nothing for a name that is no link.
std::optional<std::string> LinkTarget(const std::string& path) {
    char target[PATH_MAX];
    const ssize_t length = ReadlinkAt(path, target, sizeof target);
    if (length < 0) return std::nullopt;
    return std::string(target, static_cast<std::size_t>(length));
}

void NoteLink(EarlierParts& earlier, const std::string& part) {
    if (earlier.link) return;
    if (const std::optional<std::string> target = LinkTarget(part)) earlier.link = std::pair{part, *target};
}

}  // namespace

EarlierParts FindEarlierPartsAmong(const std::string& partsBase, const std::string& sourcePath, const FileIdentity& source,
                                   std::int64_t first, std::int64_t last) {
    EarlierParts earlier;
    for (std::int64_t k = first; k <= last; ++k) {
        const std::string part = PartName(partsBase, k);
        if (AbsolutePath(part) == AbsolutePath(sourcePath) || IsHardLinkOf(part, source)) earlier.sourceAmongParts = true;
        if (!IsEarlierPart(part, source)) continue;
        ++earlier.replaced;
        NoteLink(earlier, part);
    }
    return earlier;
}

EarlierParts FindEarlierPartsOnDisk(const std::string& partsBase, const std::string& sourcePath, const FileIdentity& source,
                                    std::int64_t first, std::int64_t last) {
    EarlierParts earlier = FindEarlierPartsAmong(partsBase, sourcePath, source, first, last);
    const std::string folder = FolderComponent(partsBase);
    std::vector<std::string> names;
    if (ReadDirectoryAt(folder.empty() ? "." : folder, names) != 0) return earlier;
    std::vector<std::pair<int, std::string>> others;
    for (const std::string& name : names) {
        const std::optional<int> number = PartNumberOf(name);
        if (!number || *number < 1 || (*number >= first && *number <= last)) continue;
        // Only the name this set gives that number: f20.0004 is no part of f20's.
        std::string part = PartName(partsBase, *number);
        if (FileNameComponent(part) == name && IsEarlierPart(part, source)) others.emplace_back(*number, std::move(part));
    }
    std::sort(others.begin(), others.end());
    for (auto& [number, part] : others) {
        NoteLink(earlier, part);
        earlier.leftovers.push_back(std::move(part));
    }
    return earlier;
}

EarlierParts FindEarlierParts(const std::string& sourcePath, const FileIdentity& source, std::int64_t partCount,
                              const std::string& partsBase) {
    const std::string& base = partsBase.empty() ? sourcePath : partsBase;
    EarlierParts earlier = FindEarlierPartsAmong(base, sourcePath, source, 1, partCount);
    for (std::int64_t k = partCount + 1;; ++k) {
        std::string part = PartName(base, k);
        if (!IsEarlierPart(part, source)) break;
        NoteLink(earlier, part);
        earlier.leftovers.push_back(std::move(part));
    }
    return earlier;
}

void RemoveLeftovers(const EarlierParts& parts,
                     const std::function<void(const std::string& part, const std::string& reason)>& couldNotGo,
                     MessagesWhenDue* messages) {
    bool removed = false;
    for (const std::string& part : parts.leftovers) {
        // Freeing a large part's blocks takes a while: the window answers meanwhile.
        if (WaitForDevice(messages, [&part] { return UnlinkPath(part) == 0 || errno == ENOENT ? 0 : -1; }) == 0) {
            removed = true;
        } else {
            couldNotGo(part, SystemErrorText(errno));
        }
    }
    // A crash must not bring them back (btrfs logs the unlinks apart from the folder).
    if (removed) SyncFolder(FolderComponent(parts.leftovers.front()), messages);
}

}  // namespace skarvel
