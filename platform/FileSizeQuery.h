#pragma once

#include <cstdint>
#include <string>

namespace skarvel {

// What the directory entry says of the file's size, without opening it (so it also sees a
// file that is being written). A folder measures 0; no match, or a path the system rejects,
// gives -1. Only "*" and "?" in the last name are wildcards; the first match counts.
std::int64_t FileSizeQuery(const std::string& path);

}  // namespace skarvel
