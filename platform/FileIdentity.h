// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which file a path names: the same device and inode is the same file, whatever the names,
// hard links and symbolic links that lead to it.

#include <sys/stat.h>
#include <sys/types.h>

#include <compare>
#include <optional>
#include <string>

namespace skarvel {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    static FileIdentity Of(const struct stat& status) { return {status.st_dev, status.st_ino}; }
    friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// The file the path leads to, links followed; nothing when it cannot be looked up.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// The path a name leads to once the links at its end are followed, whether or not the file
// they lead to exists yet.
std::string PathLedTo(const std::string& path);

// Whether two paths name one file: the same identity where both can be looked up, else the
// same absolute path (a file that is yet to be created).
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace skarvel
