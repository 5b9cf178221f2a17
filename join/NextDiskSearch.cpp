// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/NextDiskSearch.h"

#include <algorithm>

namespace skarvel {
std::string FolderBelowMount(const std::vector<MountEntry>& mounts, std::string_view folder) {
    const std::optional<MountEntry> mount = MountHolding(mounts, folder);
    // A folder that lies on no known mount gives "", the same as a disk's root.
    if (!mount) return {};
    // Clamping to the folder's length keeps substr in range even when the folder is shorter than
    // the mount point. Slashes are then trimmed from both ends, so "/media/u/disk/films/" below
    // "/media/u/disk" gives "films".
    std::string_view below = folder.substr(std::min(folder.size(), mount->mountPoint.size()));
    while (below.starts_with('/')) below.remove_prefix(1);
    while (below.ends_with('/')) below.remove_suffix(1);
    return std::string(below);
}

std::optional<std::string> FolderOfPartOnNewDisks(const std::vector<MountEntry>& added,
                                                  const std::string& folderBelowMount, const std::string& partName,
                                                  const FileTest& isFile) {
    // Disks are tried in the order of `added`, and each disk's folders in the order FoldersOnMount
    // gives them; the first folder that holds the part wins.
    for (const MountEntry& mount : added) {
        for (const std::string& folder : FoldersOnMount(mount, folderBelowMount)) {
            if (isFile(folder + partName)) return folder;
        }
    }
    return std::nullopt;
}

std::optional<std::string> FirstRemovableMount(const std::vector<MountEntry>& mounts, const std::string& user) {
    // Any mount under /media/USER/ wins over every one under /run/media/USER/, wherever it sits in
    // the table. Within one place, the table's order decides.
    for (const std::string& place : {"/media/" + user + "/", "/run/media/" + user + "/"}) {
        for (const MountEntry& mount : mounts) {
            if (mount.mountPoint.starts_with(place)) return mount.mountPoint;
        }
    }
    return std::nullopt;
}

}  // namespace skarvel
