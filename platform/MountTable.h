// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kernel's table of mounts (/proc/self/mountinfo): its entries, which of them holds a
// folder (to find the drive that the join ejects), and which are new since a reading.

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

// The folders of a mounted disk where a set's files may lie: its root, then the folder path
// `folderBelowMount` below it (when given), each ending in "/".
std::vector<std::string> FoldersOnMount(const MountEntry& mount, const std::string& folderBelowMount);

// The mounts of `after` on a mount point that `before` had none on.
std::vector<MountEntry> NewMounts(const std::vector<MountEntry>& before, const std::vector<MountEntry>& after);

}  // namespace skarvel
