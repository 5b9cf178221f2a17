// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one place where the file layer meets the kernel, a call for a call with nothing added:
// paths are taken as the system would take them (PathCalls.h resolves them above the seam).
// Tests replace it to make a chosen call fail (a full disk at byte N, a refused create, a
// look-up that fails) and to watch what was asked of it.

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace skarvel {

class SystemCalls {
public:
    virtual ~SystemCalls() = default;
    virtual int Open(const char* path, int flags, mode_t mode);
    virtual int Close(int fd);
    virtual ssize_t Read(int fd, void* buffer, std::size_t count);
    virtual ssize_t Write(int fd, const void* buffer, std::size_t count);
    // Both use and advance the descriptors' own offsets.
    virtual ssize_t CopyFileRange(int in, int out, std::size_t count);
    virtual ssize_t SendFile(int out, int in, std::size_t count);
    virtual ssize_t Pread(int fd, void* buffer, std::size_t count, off_t offset);
    virtual ssize_t Pwrite(int fd, const void* buffer, std::size_t count, off_t offset);
    virtual int Fstat(int fd, struct stat* status);
    virtual int Ftruncate(int fd, off_t length);
    // lseek(2): sets the descriptor's own offset, which reads, writes and in-kernel copies use.
    virtual off_t Seek(int fd, off_t offset, int whence);
    virtual int Fcntl(int fd, int command, int argument);
    // Waits until the file's data (and what finding it needs) is on the device; Fsync also
    // writes the rest of its metadata, the only way to make a folder's entries durable.
    virtual int Fdatasync(int fd);
    virtual int Fsync(int fd);
    // Commits the whole file system the descriptor's file lies on (syncfs(2)).
    virtual int Syncfs(int fd);
    // What the file system the descriptor's file lies on is (fstatfs(2)).
    virtual int Fstatfs(int fd, struct statfs* status);
    // The same for the file system a path lies on (statfs(2)).
    virtual int Statfs(const char* path, struct statfs* status);
    // sync_file_range(2): starts write-back of a range, or waits for it, by `flags`.
    virtual int SyncFileRange(int fd, off_t offset, off_t length, unsigned int flags);
    // An advisory lock on the whole file, held by the open file description (F_OFD_SETLK):
    // F_RDLCK, F_WRLCK or F_UNLCK; fails at once with EAGAIN when another holds a lock that
    // conflicts.
    virtual int LockWholeFile(int fd, short type);
    // A block device's size in bytes (BLKGETSIZE64).
    virtual int BlockDeviceSize(int fd, std::uint64_t* size);
    // Follows links; Lstat looks at a link itself.
    virtual int Stat(const char* path, struct stat* status);
    virtual int Lstat(const char* path, struct stat* status);
    // The names in a folder, "." and ".." included, in the order the system gives them.
    virtual int ReadDirectory(const char* path, std::vector<std::string>& names);
    // Whether the folder could be entered: 0, or -1 with the errno chdir(2) would give.
    virtual int CanEnter(const char* path);
    // The absolute path with every link resolved, as getcwd(3) gives a folder; empty on error.
    virtual std::string RealPath(const char* path);
    // The process's own working directory, as getcwd(3) gives it; empty on error.
    virtual std::string ProcessDirectory();
    // chdir(2), taken as it stands: the program's current directory does not apply.
    virtual int ChangeProcessDirectory(const char* path);
    virtual ssize_t Readlink(const char* path, char* buffer, std::size_t size);
    virtual int Unlink(const char* path);
    virtual int Rename(const char* from, const char* to);
    // The paths that a glob(3) pattern matches, sorted; 0, or -1 when nothing matches. The
    // pattern is taken as it stands: make it absolute before its characters are escaped.
    virtual int Glob(const char* pattern, std::vector<std::string>& matches);
};

// The calls in force: the real ones unless a test installed others.
SystemCalls& Sys();

// Puts `calls` in force for its own lifetime.
class ScopedSystemCalls {
public:
    explicit ScopedSystemCalls(SystemCalls& calls);
    ~ScopedSystemCalls();
    ScopedSystemCalls(const ScopedSystemCalls&) = delete;
    ScopedSystemCalls& operator=(const ScopedSystemCalls&) = delete;

private:
    SystemCalls* previous_;
};

}  // namespace skarvel
