// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SystemCalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <glob.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>


namespace skarvel {
namespace {

// Made on first use and kept for the process's life.
SystemCalls& RealCalls() {
    static SystemCalls real;
    return real;
}

// Null means the real calls are in force. Only ScopedSystemCalls changes it.
SystemCalls* current = nullptr;

}  // namespace

int SystemCalls::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int SystemCalls::Close(int fd) { return ::close(fd); }
ssize_t SystemCalls::Read(int fd, void* buffer, std::size_t count) { return ::read(fd, buffer, count); }
ssize_t SystemCalls::Write(int fd, const void* buffer, std::size_t count) {
    return ::write(fd, buffer, count);
}
ssize_t SystemCalls::CopyFileRange(int in, int out, std::size_t count) {
    // Null offsets make the kernel use and advance each descriptor's own offset. Flags must be 0.
    return ::copy_file_range(in, nullptr, out, nullptr, count, 0);
}
ssize_t SystemCalls::SendFile(int out, int in, std::size_t count) {
    return ::sendfile(out, in, nullptr, count);
}
ssize_t SystemCalls::Pread(int fd, void* buffer, std::size_t count, off_t offset) {
    return ::pread(fd, buffer, count, offset);
}
ssize_t SystemCalls::Pwrite(int fd, const void* buffer, std::size_t count, off_t offset) {
    return ::pwrite(fd, buffer, count, offset);
}
int SystemCalls::Fstat(int fd, struct stat* status) { return ::fstat(fd, status); }
int SystemCalls::Ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
off_t SystemCalls::Seek(int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); }
int SystemCalls::Fcntl(int fd, int command, int argument) { return ::fcntl(fd, command, argument); }
int SystemCalls::Fdatasync(int fd) { return ::fdatasync(fd); }
int SystemCalls::Fsync(int fd) { return ::fsync(fd); }
int SystemCalls::Syncfs(int fd) { return ::syncfs(fd); }
int SystemCalls::Fstatfs(int fd, struct statfs* status) { return ::fstatfs(fd, status); }
int SystemCalls::Statfs(const char* path, struct statfs* status) { return ::statfs(path, status); }
int SystemCalls::SyncFileRange(int fd, off_t offset, off_t length, unsigned int flags) {
    return ::sync_file_range(fd, offset, length, flags);
}
int SystemCalls::LockWholeFile(int fd, short type) {
    // Zeroed, so l_start and l_len are 0, which covers the whole file to its end, however far it
    // grows.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    // F_OFD_SETLK never waits: a conflicting lock fails at once.
    return ::fcntl(fd, F_OFD_SETLK, &lock);
}
int SystemCalls::BlockDeviceSize(int fd, std::uint64_t* size) { return ::ioctl(fd, BLKGETSIZE64, size); }
int SystemCalls::Stat(const char* path, struct stat* status) { return ::stat(path, status); }
int SystemCalls::Lstat(const char* path, struct stat* status) { return ::lstat(path, status); }

int SystemCalls::ReadDirectory(const char* path, std::vector<std::string>& names) {
    // closedir runs on every return, the error return included.
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path), ::closedir);
    if (!folder) return -1;
    // readdir gives null both at the end and on error. Only errno tells them apart, so it is
    // cleared first.
    errno = 0;
    while (const dirent* entry = ::readdir(folder.get())) names.emplace_back(entry->d_name);
    return errno == 0 ? 0 : -1;
}

int SystemCalls::CanEnter(const char* path) {
    struct stat status {};
    // stat follows links, so a link to a folder counts as a folder.
    if (::stat(path, &status) != 0) return -1;
    if (!S_ISDIR(status.st_mode)) {
        // Gives the errno chdir would give for something that is no folder.
        errno = ENOTDIR;
        return -1;
    }
    // Search permission decides whether the folder can be entered.
    return ::access(path, X_OK);
}

std::string SystemCalls::RealPath(const char* path) {
    char resolved[PATH_MAX];
    // On failure the result is an empty string, never a partial path.
    return ::realpath(path, resolved) != nullptr ? resolved : "";
}

std::string SystemCalls::ProcessDirectory() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

int SystemCalls::ChangeProcessDirectory(const char* path) { return ::chdir(path); }

ssize_t SystemCalls::Readlink(const char* path, char* buffer, std::size_t size) {
    return ::readlink(path, buffer, size);
}
int SystemCalls::Unlink(const char* path) { return ::unlink(path); }
int SystemCalls::Rename(const char* from, const char* to) {
    return ::rename(from, to);
}

int SystemCalls::Glob(const char* pattern, std::vector<std::string>& matches) {
    glob_t found{};
    // Flags 0 means sorted results and no GLOB_NOCHECK, so a pattern that finds nothing fails and
    // gives -1.
    const int result = ::glob(pattern, 0, nullptr, &found);
    // Matches are taken only on success, while globfree runs in every case.
    for (std::size_t i = 0; result == 0 && i < found.gl_pathc; ++i) matches.emplace_back(found.gl_pathv[i]);
    ::globfree(&found);
    return result == 0 ? 0 : -1;
}

// Each call looks up what is in force now, so a scope installed later takes effect at once.
SystemCalls& Sys() { return current != nullptr ? *current : RealCalls(); }

// The calls in force before are saved, so nested scopes undo one another in reverse order. They
// must be destroyed in the opposite order to their creation.
ScopedSystemCalls::ScopedSystemCalls(SystemCalls& calls) : previous_(current) { current = &calls; }
ScopedSystemCalls::~ScopedSystemCalls() { current = previous_; }

}  // namespace skarvel
