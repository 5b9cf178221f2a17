// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileSizeQuery.h"

#include <sys/stat.h>

#include "text/PathComponents.h"
#include "platform/Paths.h"
#include "platform/PathCalls.h"
#include "platform/SystemCalls.h"
#include "text/Wildcard.h"

namespace skarvel {
namespace {

// Makes every character literal for glob() except, in the last name, "*" and "?".
std::string GlobPattern(const std::string& path) {
    const std::string folder = FolderComponent(path);
    std::string pattern;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        const bool wildcard = i >= folder.size() && (c == '*' || c == '?');
        if (!wildcard && (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\')) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

std::string FirstMatch(const std::string& path) {
    std::vector<std::string> matches;
    // A failing glob or no match gives an empty string, which FindFirstEntry treats as not found;
    // only the first match is used.
    if (Sys().Glob(GlobPattern(SystemPath(path)).c_str(), matches) != 0 || matches.empty()) return {};
    return matches.front();
}

}  // namespace

std::optional<DirectoryEntry> FindFirstEntry(const std::string& path) {
    if (path.empty()) return std::nullopt;
    // Without a wildcard in the last name, the path is used as given and no glob is done.
    const std::string entry = HasWildcard(FileNameComponent(path)) ? FirstMatch(path) : path;
    struct stat status {};
    // lstat looks at the entry itself, so a link is found even when its target is gone.
    if (entry.empty() || LstatPath(entry, &status) != 0) return std::nullopt;
    if (S_ISLNK(status.st_mode)) {
        struct stat target {};
        // A link whose target is gone is reported as a file of size 0.
        if (StatPath(entry, &target) != 0) return DirectoryEntry{false, 0};
        status = target;
    }
    // For a link, the status of its target decides whether it is a folder and what size it has.
    return DirectoryEntry{S_ISDIR(status.st_mode), status.st_size};
}

bool EntryExists(const std::string& path) {
    struct stat status {};
    // No globbing is done here; an empty path is never found.
    return !path.empty() && LstatPath(path, &status) == 0;
}

bool FileEntryExists(const std::string& path) {
    struct stat status {};
    return !path.empty() && LstatPath(path, &status) == 0 && !S_ISDIR(status.st_mode);
}

std::int64_t FileSizeQuery(const std::string& path) {
    const std::optional<DirectoryEntry> entry = FindFirstEntry(path);
    if (!entry) return -1;
    // A folder gives 0 whatever its st_size is.
    return entry->folder ? 0 : entry->size;
}

}  // namespace skarvel
