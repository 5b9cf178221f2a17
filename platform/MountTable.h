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

}  // namespace skarvel
