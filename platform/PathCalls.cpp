// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PathCalls.h"

#include "platform/Paths.h"
#include "platform/SystemCalls.h"

namespace skarvel {

// Each call converts its path with SystemPath, so a relative path counts from the program's
// directory and not the process's, which is "/" after LeaveProcessDirectory. The seam's result and
// errno come back unchanged.
int OpenPath(const std::string& path, int flags, mode_t mode) { return Sys().Open(SystemPath(path).c_str(), flags, mode); }
int StatPath(const std::string& path, struct stat* status) { return Sys().Stat(SystemPath(path).c_str(), status); }
int LstatPath(const std::string& path, struct stat* status) { return Sys().Lstat(SystemPath(path).c_str(), status); }
int StatfsPath(const std::string& path, struct statfs* status) { return Sys().Statfs(SystemPath(path).c_str(), status); }
int ReadDirectoryAt(const std::string& path, std::vector<std::string>& names) {
    return Sys().ReadDirectory(SystemPath(path).c_str(), names);
}
int CanEnterPath(const std::string& path) { return Sys().CanEnter(SystemPath(path).c_str()); }
std::string RealPathOf(const std::string& path) { return Sys().RealPath(SystemPath(path).c_str()); }
ssize_t ReadlinkAt(const std::string& path, char* buffer, std::size_t size) {
    return Sys().Readlink(SystemPath(path).c_str(), buffer, size);
}
int UnlinkPath(const std::string& path) { return Sys().Unlink(SystemPath(path).c_str()); }
// Both names are converted, each against the same directory.
int RenamePath(const std::string& from, const std::string& to) {
    return Sys().Rename(SystemPath(from).c_str(), SystemPath(to).c_str());
}

}  // namespace skarvel
