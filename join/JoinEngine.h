// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes the joined file: creates it and appends, in order, the whole of each part.

#include <optional>
#include <string>

#include "join/JoinFrontEnd.h"
#include "join/JoinOutcome.h"
#include "parts/Manifest.h"

namespace skarvel {

// Joins from `firstPart` into `joinedPath`. With the separate-folder option the joined file
// goes into `targetFolder` (empty, or ending in "/") under its own name; with the
// several-disks option the multi-disk join takes over. With the set's manifest the parts'
// sizes are checked before anything is written (one folder) and the joined file's size and
// CRC-32 at the end. Platform errors leave as exceptions, the joined file keeping what was
// written.
JoinResult Join(const std::string& firstPart, const std::string& joinedPath, const std::string& targetFolder,
                JoinFrontEnd& frontEnd, const std::optional<PartSetManifest>& manifest = std::nullopt);

// The path's file name in the target folder: where the separate-folder option puts a file.
std::string InTargetFolder(const std::string& targetFolder, const std::string& path);

// An existing part: any entry that is not a folder, whatever its date; a link whose target
// is gone too, so that the join reports it rather than stopping short. A part that cannot be
// looked up, for any reason but its absence, raises the open error.
bool IsExistingPart(const std::string& path);

// Whether creating `joinedPath` would hit a part that the join reads from the first part's
// folder, or the name it would look for after the last of them.
bool JoinedFileIsAPart(const std::string& firstPart, const std::string& joinedPath);

// Whether the joined file has the manifest's size and CRC-32; notes both when it has not.
bool MatchesManifest(const PartSetManifest& manifest, std::int64_t size, std::uint32_t crc, CommandNotes& notes);

}  // namespace skarvel
