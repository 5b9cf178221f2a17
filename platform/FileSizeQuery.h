// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a file search finds for a path: the first directory entry it names. Only "*" and
// "?" in the last name are wildcards. Nothing is opened, so a file that is being written is
// seen as its directory entry tells it.

#include <cstdint>
#include <optional>
#include <string>

namespace skarvel {

struct DirectoryEntry {
    bool folder = false;  // a link to a folder is one too
    std::int64_t size = 0;
};

// The entry itself, so a link whose target is gone is still found; nothing when no entry
// matches or the system rejects the path.
std::optional<DirectoryEntry> FindFirstEntry(const std::string& path);

// Whether an entry of exactly this name is there, a link whatever it leads to. No wildcards:
// a name from outside that holds "*" or "?" must not find another file.
bool EntryExists(const std::string& path);
// The same for an entry that is no folder: a file, or a link whatever it leads to.
bool FileEntryExists(const std::string& path);

// The entry's size; a folder measures 0, no match -1.
std::int64_t FileSizeQuery(const std::string& path);

}  // namespace skarvel
