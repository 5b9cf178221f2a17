// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole small files, such as a part set's manifest: read at once, written whole under a
// temporary name and then renamed into place, removed by name. While the system runs, no
// reader finds half of one; nothing forces the bytes to the disk before the rename yet, so a
// crash of the system itself may still leave the new name short or empty.

#include <cstddef>
#include <string>
#include <string_view>

namespace skarvel {

// The file's bytes. Raises the open error, a read error, and for a file of more than `limit`
// bytes the read error "File too large".
std::string ReadSmallFile(const std::string& path, std::size_t limit);

// Writes the content under a temporary name in the file's folder and renames it into place,
// replacing what had that name (a link is replaced, not followed). Raises the create or write
// error; nothing of a write that failed is left behind.
void WriteFileInPlace(const std::string& path, std::string_view content);

// Removes the name (a link itself, not what it leads to); a name that is not there is no
// error. Raises the create error, since the name cannot be made anew either.
void RemoveFileName(const std::string& path);

}  // namespace skarvel
