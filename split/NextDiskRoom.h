// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a split onto several disks puts its next files, as rules over the mount table and the
// disks' room: the split's counterpart of the join's search for the next part
// (join/NextDiskSearch.h). The prompt reads the table; these rules decide.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Translation.h"
#include "frontend/NextDiskPrompt.h"
#include "platform/MountTable.h"

namespace skarvel {

inline constexpr const char* kFolderWrittenText = N_("На этом диске уже есть части этой разрезки: укажите другой диск!");

// Whether `folder` is one of the folders `written`, by what they are on their disk.
bool IsAFolderWritten(const std::string& folder, const std::vector<std::string>& written);

// Why the folder cannot take what the split wants to put there next, in the prompt's words;
// empty when it can. A folder whose room cannot be asked is taken: the write will tell.
std::string PlaceRefusal(const std::string& folder, const PlaceWanted& wanted);

// Whether a folder can take it: PlaceRefusal says nothing.
using PlaceTest = std::function<bool(const std::string& folder)>;

// The folder of the first of the newly mounted disks that can take it: under the folder path
// that the last files had below their own disk's mount point where the new disk has it, so
// that the disks look alike, else at its root. The folder ends in "/".
std::optional<std::string> FolderForFilesOnNewDisks(const std::vector<MountEntry>& added, const std::string& folderBelowMount,
                                                    const PlaceTest& takes);

}  // namespace skarvel
