// SPDX-License-Identifier: GPL-3.0-or-later
#include "set/RecoveryNames.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/FileStream.h"
#include "platform/PathCalls.h"
#include "platform/Paths.h"
#include "platform/SmallFile.h"
#include "set/PartNames.h"
#include "text/DecimalNumber.h"
#include "text/PathComponents.h"

namespace skarvel {
namespace {

// The same ending closes both the index name (base plus this) and every volume name, so
// RemoveRecoveryFiles can match either with one constant.
constexpr std::string_view kIndexEnding = ".par2";
constexpr std::string_view kVolumeMark = ".vol";

// An entry there that is no folder; a link counts by what it leads to.
bool IsFileEntry(const std::string& path) {
    // lstat looks at the entry itself; only when it is a link does stat follow it, so a link whose
    // target cannot be looked up counts as no file, while sockets, devices and the like count as
    // files.
    struct stat status {};
    if (LstatPath(path, &status) != 0) return false;
    if (S_ISLNK(status.st_mode) && StatPath(path, &status) != 0) return false;
    return !S_ISDIR(status.st_mode);
}

}  // namespace

// The fuller base comes first, so LookUpRecovery tries it before the shorter one; the substr also
// drops the dot before the extension.
std::vector<std::string> RecoveryBases(std::string_view firstPart) {
    std::vector<std::string> bases{NameLessNumber(firstPart)};
    if (const std::optional<std::string> extension = ExtensionText(bases.front())) {
        bases.push_back(bases.front().substr(0, bases.front().size() - extension->size() - 1));
    }
    return bases;
}

// Builds the name of part 1 of the split and takes its number off again.
std::string SplitRecoveryBase(std::string_view sourcePath) { return NameLessNumber(PartName(sourcePath, 1)); }

// Trace for "arch.vol3+2.par2" with base "arch": rest is ".vol3+2.par2", trimmed to "3+2", split
// at the plus into first 3 and count 2. Because rest must start with ".vol", a longer base such as
// "arch2" cannot match files of "arch".
std::optional<par2::VolumeRange> VolumeOfBase(std::string_view fileName, std::string_view baseName) {
    if (!fileName.starts_with(baseName)) return std::nullopt;
    std::string_view rest = fileName.substr(baseName.size());
    if (!rest.starts_with(kVolumeMark) || !rest.ends_with(kIndexEnding)) return std::nullopt;
    rest = rest.substr(kVolumeMark.size(), rest.size() - kVolumeMark.size() - kIndexEnding.size());
    const std::size_t plus = rest.find('+');
    if (plus == std::string_view::npos) return std::nullopt;
    const std::optional<std::uint32_t> first = DecimalNumber<std::uint32_t>(rest.substr(0, plus));
    const std::optional<std::uint32_t> count = DecimalNumber<std::uint32_t>(rest.substr(plus + 1));
    // A count of zero would name a volume with no exponents at all, so it is no volume.
    if (!first || !count || *count == 0) return std::nullopt;
    return par2::VolumeRange{*first, *count};
}

RecoveryFileNames FindRecoveryFiles(const std::string& base) {
    RecoveryFileNames found;
    // The index is looked up by its path directly, so it is found even when the folder below
    // cannot be listed.
    if (const std::string index = par2::IndexFileName(base); IsFileEntry(index)) found.index = index;
    const std::string folder = FolderComponent(base);
    const std::string baseName = FileNameComponent(base);
    std::vector<std::string> names;
    // A folder that cannot be listed yields only the index, if any, and no volumes.
    if (ReadDirectoryAt(folder.empty() ? "." : folder, names) != 0) return found;
    std::vector<std::pair<par2::VolumeRange, std::string>> volumes;
    for (const std::string& name : names) {
        const std::optional<par2::VolumeRange> range = VolumeOfBase(name, baseName);
        if (range && IsFileEntry(folder + name)) volumes.emplace_back(*range, folder + name);
    }
    // Ties on the first exponent fall back to the path, so the order does not depend on the
    // directory listing's order.
    std::sort(volumes.begin(), volumes.end(), [](const auto& a, const auto& b) {
        return a.first.firstExponent != b.first.firstExponent ? a.first.firstExponent < b.first.firstExponent
                                                              : a.second < b.second;
    });
    for (auto& [range, path] : volumes) found.volumes.push_back(std::move(path));
    return found;
}

void RemoveRecoveryFiles(const std::string& base, const std::string& keep, MessagesWhenDue* messages) {
    const std::string folder = FolderComponent(base);
    std::vector<std::string> names;
    const std::string baseName = FileNameComponent(base);
    ReadDirectoryAt(folder.empty() ? "." : folder, names);
    bool removed = false;
    for (const std::string& name : names) {
        // Only the exact index name or a name VolumeOfBase accepts is considered; any other .par2
        // in the folder is never touched.
        if (name != baseName + std::string(kIndexEnding) && !VolumeOfBase(name, baseName)) continue;
        const std::string path = folder + name;
        struct stat status {};
        // lstat here, not stat: a link is removed as a name, whatever it leads to; keep is
        // compared as an absolute path, so a relative spelling of the same file is still spared.
        if (LstatPath(path, &status) != 0 || S_ISDIR(status.st_mode) || AbsolutePath(path) == keep) continue;
        RemoveFileName(path);
        removed = true;
    }
    // The folder is flushed only when something was removed.
    if (removed) SyncFolder(folder, messages);
}

}  // namespace skarvel
