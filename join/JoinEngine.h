#pragma once
// Writes the joined file: creates it and appends, in order, the whole of each part.

#include <string>

#include "join/JoinWindow.h"

namespace skarvel {

// What the program tells of each outcome, in the window and on the command line alike.
inline constexpr const char* kJoinDoneText = "Операция по соединению файлов выполнена!";
inline constexpr const char* kJoinCancelledText = "Операция по соединению файлов отменена!";
inline constexpr const char* kJoinedNameIsAPartText = "Имя собираемого файла совпадает с именем одной из частей!";

enum class JoinOutcome {
    Done,
    // The multi-disk join's question for a part was cancelled; what was joined stays.
    Cancelled,
    // Nothing was created: the joined file would be one of the parts it reads.
    JoinedNameIsAPart,
};

// Joins from `firstPart` into `joinedPath`. With the separate-folder option the joined file
// goes into `targetFolder` (empty, or ending in "/") under its own name; with the
// several-disks option the multi-disk join takes over. Platform errors leave as exceptions,
// the joined file keeping what was written.
JoinOutcome Join(const std::string& firstPart, const std::string& joinedPath, const std::string& targetFolder,
                 JoinWindow& window);

// An existing part: any entry that is not a folder, whatever its date; a link whose target
// is gone too, so that the join reports it rather than stopping short.
bool IsExistingPart(const std::string& path);

// Whether creating `joinedPath` would hit a part that the join reads from the first part's
// folder, or the name it would look for after the last of them: the same device and inode,
// or the same absolute path.
bool JoinedFileIsAPart(const std::string& firstPart, const std::string& joinedPath);

// The path whose size the indicator shows, built anew on every refresh: the target joined
// path, or else the file field, without its last three characters, followed by the
// extension text.
std::string WatchedPath(const std::string& targetJoinedPath, const std::string& fileField,
                        const std::string& extensionText);

}  // namespace skarvel
