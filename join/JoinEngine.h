#pragma once
// Writes the joined file: creates it and appends, in order, the whole of each part.

#include <string>

#include "join/JoinFrontEnd.h"
#include "join/JoinOutcome.h"

namespace skarvel {

// Joins from `firstPart` into `joinedPath`. With the separate-folder option the joined file
// goes into `targetFolder` (empty, or ending in "/") under its own name; with the
// several-disks option the multi-disk join takes over. Platform errors leave as exceptions,
// the joined file keeping what was written.
JoinOutcome Join(const std::string& firstPart, const std::string& joinedPath, const std::string& targetFolder,
                 JoinFrontEnd& frontEnd);

// The path's file name in the target folder: where the separate-folder option puts a file.
std::string InTargetFolder(const std::string& targetFolder, const std::string& path);

// An existing part: any entry that is not a folder, whatever its date; a link whose target
// is gone too, so that the join reports it rather than stopping short.
bool IsExistingPart(const std::string& path);

// Whether creating `joinedPath` would hit a part that the join reads from the first part's
// folder, or the name it would look for after the last of them.
bool JoinedFileIsAPart(const std::string& firstPart, const std::string& joinedPath);

}  // namespace skarvel
