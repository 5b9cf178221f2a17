// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the next disk's part is looked for, as rules over the mount table: the folder path
// that the last part had below its disk's mount point, the folder of a newly mounted disk
// that holds the expected part, and the first disk mounted for the user. The prompt reads
// the table and the disks; these rules only decide.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MountTable.h"

namespace skarvel {

// The folder's path below the mount point that holds it: "" at its root, "films/2024" below.
std::string FolderBelowMount(const std::vector<MountEntry>& mounts, std::string_view folder);

// Whether a file (no folder) is at the path.
using FileTest = std::function<bool(const std::string& path)>;

// The folder of the first of the newly mounted disks that holds the expected part: at its
// root, else under the folder path that the last part had below its own disk's mount point.
// The folder ends in "/".
std::optional<std::string> FolderOfPartOnNewDisks(const std::vector<MountEntry>& added,
                                                  const std::string& folderBelowMount, const std::string& partName,
                                                  const FileTest& isFile);

// The first disk that the desktop mounted for the user (/media/USER/... before
// /run/media/USER/...), where removable disks appear.
std::optional<std::string> FirstRemovableMount(const std::vector<MountEntry>& mounts, const std::string& user);

}  // namespace skarvel
