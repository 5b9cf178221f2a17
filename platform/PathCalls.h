// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calls of the seam that take a path, given the path as the system must see it: a
// relative one counts from the program's current directory (Paths.h). The seam itself stays
// raw, a call for a call, so that a test's faults meet exactly what the kernel would.

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace skarvel {

int OpenPath(const std::string& path, int flags, mode_t mode);
int StatPath(const std::string& path, struct stat* status);
int LstatPath(const std::string& path, struct stat* status);
int StatfsPath(const std::string& path, struct statfs* status);
int ReadDirectoryAt(const std::string& path, std::vector<std::string>& names);
int CanEnterPath(const std::string& path);
std::string RealPathOf(const std::string& path);
ssize_t ReadlinkAt(const std::string& path, char* buffer, std::size_t size);
int UnlinkPath(const std::string& path);
int RenamePath(const std::string& from, const std::string& to);

}  // namespace skarvel
