// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes the joined file: creates it and appends, in order, the whole of each part.

#include <optional>
#include <string>

#include "join/JoinFrontEnd.h"
#include "join/JoinOutcome.h"
#include "parts/Manifest.h"

namespace skarvel {

// Joins from `firstPart` on, or from the part just below it when that is there and the user
// says so, into `joinedPath`. With the separate-folder option the joined file
// goes into `targetFolder` (empty, or ending in "/") under its own name; with the
// several-disks option the multi-disk join takes over. With the set's manifest the parts'
// sizes are checked before anything is written (one folder) and the joined file's size and
// CRC-32 at the end. Platform errors leave as exceptions, the joined file keeping what was
// written.
JoinResult Join(const std::string& firstPart, const std::string& joinedPath, const std::string& targetFolder,
                JoinFrontEnd& frontEnd, const std::optional<PartSetManifest>& manifest = std::nullopt);

// The path's file name in the target folder: where the separate-folder option puts a file.
std::string InTargetFolder(const std::string& targetFolder, const std::string& path);

}  // namespace skarvel
