// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which mounted file system holds a folder, from the kernel's table of mounts
// (/proc/self/mountinfo), to find the drive whose tray the join opens.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skarvel {

struct MountEntry {
    std::string mountPoint;
    std::string fileSystemType;
    std::string source;  // the device, such as /dev/sr0, for file systems on one
};

// One entry per line of mountinfo text; escaped characters (\040 for a blank) decoded.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// The mount whose mount point is the longest that contains the absolute folder; a later
// mount on the same point hides an earlier one.
std::optional<MountEntry> MountHolding(const std::vector<MountEntry>& mounts, std::string_view folder);

// The text of /proc/self/mountinfo; empty when it cannot be read.
std::string ReadSystemMountInfo();

// The mounts of `after` on a mount point that `before` had none on.
std::vector<MountEntry> NewMounts(const std::vector<MountEntry>& before, const std::vector<MountEntry>& after);

// The folder's path below the mount point that holds it: "" at its root, "films/2024" below.
std::string FolderBelowMount(const std::vector<MountEntry>& mounts, std::string_view folder);

// Where a newly mounted disk holds the expected part: at its root, or under the folder path
// that the last part had below its own disk's mount point. The folder ends in "/".
std::optional<std::string> FolderOfPartOnDisk(const MountEntry& mount, const std::string& folderBelowMount,
                                              const std::string& partName);

// The first disk that the desktop mounted for the user (/media/USER/... or
// /run/media/USER/...), where removable disks appear.
std::optional<std::string> FirstRemovableMount(const std::vector<MountEntry>& mounts, const std::string& user);

}  // namespace skarvel
