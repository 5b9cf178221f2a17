// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real system calls with chosen faults: the N-th create, read or write refused, a disk
// that fills up after so many bytes, in-kernel copies declined, write-back that fails. It
// also records the size of every read and write so that a test can see how much passed
// through our buffer at once, and every flush and write-back asked for.

#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/SystemCalls.h"

namespace skarvel::testing {

class FaultySystemCalls : public SystemCalls {
public:
    // Counted from 1 over the whole life of the object.
    std::optional<int> failCreateNumber;
    int createError = EACCES;
    std::optional<int> failOpenForReadingNumber;  // fails with EACCES
    std::optional<int> failReadNumber;
    std::optional<int> failWriteNumber;
    int writeError = EIO;
    // Bytes that all writes together may put on disk before it reports ENOSPC.
    std::optional<std::int64_t> diskSpace;
    bool declineCopyFileRange = false;
    std::optional<int> kernelCopyError;  // both in-kernel ways fail with it
    bool declineSendFile = false;
    std::optional<int> failCloseNumber;  // that close reports EIO, after closing
    // The close of the N-th file created reports EIO, after closing.
    std::optional<int> failCloseOfCreateNumber;
    std::optional<int> renameError;  // every rename fails with it
    std::optional<int> unlinkError;  // every unlink fails with it
    std::optional<int> ftruncateError;
    // What fstatfs tells of every file system (its f_type): 0x65735546 is one in user space.
    std::optional<long> fileSystemType;
    // Every fdatasync fails with it, after it is recorded.
    std::optional<int> fdatasyncError;
    std::optional<int> failFstatNumber;  // fails with EIO
    // The first open, read, write, copy_file_range and sendfile are each interrupted once
    // (EINTR) before they do anything, as a signal would.
    bool interruptOnce = false;
    // Looking up that exact path (stat or lstat) fails with that errno.
    std::map<std::string, int> lookupErrors;
    std::optional<int> readDirectoryError;
    // Looking up that exact path (stat or lstat) reports this size: a part larger than any
    // test folder could hold.
    std::map<std::string, off_t> reportedSizes;
    // Told the path of every file created with O_EXCL just before it is created: a test plants
    // something there as another user of the folder could.
    std::function<void(const std::string& path)> beforeExclusiveCreate;

    // Every sync_file_range that waits (not one that only starts write-back) fails with it.
    std::optional<int> waitForWriteBackError;
    // fdatasync, fsync, syncfs and sync_file_range succeed without being made, and are still
    // recorded: for a test that does not check durability, so that a loaded machine's
    // flushes do not set its pace. Never for one that checks the flushes.
    bool skipFlushes = false;

    // Every flush asked for, in order: "fdatasync PATH", "fsync PATH" or "syncfs PATH", the path as the
    // descriptor leads to it then. Flushes may come from a thread of their own: read this once the
    // command is over.
    std::vector<std::string> flushes;
    // Every sync_file_range in order, as WriteBackText words it.
    std::vector<std::string> writeBacks;

    std::vector<std::size_t> readSizes;
    std::vector<std::size_t> kernelCopySizes;
    std::vector<std::size_t> writeSizes;
    int copyFileRangeCalls = 0;
    int sendFileCalls = 0;
    // Every read, write, copy_file_range and sendfile in the order made, by name; an
    // interrupted one as "<name>: EINTR".
    std::vector<std::string> dataCalls;
    // Every rename as "from -> to" and every unlink, by the paths given.
    std::vector<std::string> renames;
    std::vector<std::string> unlinks;

    int Open(const char* path, int flags, mode_t mode) override;
    int Close(int fd) override;
    ssize_t Read(int fd, void* buffer, std::size_t count) override;
    ssize_t Write(int fd, const void* buffer, std::size_t count) override;
    ssize_t CopyFileRange(int in, int out, std::size_t count) override;
    ssize_t SendFile(int out, int in, std::size_t count) override;
    ssize_t Pwrite(int fd, const void* buffer, std::size_t count, off_t offset) override;
    int Fdatasync(int fd) override;
    int Fsync(int fd) override;
    int Syncfs(int fd) override;
    int Fstatfs(int fd, struct statfs* status) override;
    int SyncFileRange(int fd, off_t offset, off_t length, unsigned int flags) override;
    int Ftruncate(int fd, off_t length) override;
    int Fstat(int fd, struct stat* status) override;
    int Stat(const char* path, struct stat* status) override;
    int Lstat(const char* path, struct stat* status) override;
    int ReadDirectory(const char* path, std::vector<std::string>& names) override;
    int Rename(const char* from, const char* to) override;
    int Unlink(const char* path) override;

private:
    // True the first time a call of that kind is made with interruptOnce set; errno is EINTR.
    bool Interrupted(const char* call);
    bool LookupFails(const char* path);
    void RecordFlush(const std::string& flush);
    int WithReportedSize(const char* path, int result, struct stat* status);
    // An in-kernel copy as `call` makes it, declined with `declinedWith` unless that is 0.
    ssize_t KernelCopy(const char* call, std::size_t count, int declinedWith,
                       const std::function<ssize_t(std::size_t)>& copy);
    // A write or pwrite: recorded, failed when it is the chosen one, else within the disk's room.
    ssize_t CountedWrite(std::size_t count, const std::function<ssize_t(std::size_t)>& write);
    // Writes as much of `count` as the disk still takes; ENOSPC once it is full.
    ssize_t WithinDiskSpace(std::size_t count, const std::function<ssize_t(std::size_t)>& write);

    // The counts and records below are kept by calls that come from several threads at once
    // (the copy's own, the checks of the parts beside each other).
    std::recursive_mutex countsMutex_;
    int creates_ = 0;
    int opensForReading_ = 0;
    int reads_ = 0;
    int writes_ = 0;
    int closes_ = 0;
    std::optional<int> failingCloseDescriptor_;
    int fstats_ = 0;
    std::set<std::string> interrupted_;
    std::mutex flushesMutex_;
};

// A sync_file_range as FaultySystemCalls records it: "WRITE PATH FROM+LENGTH" for one that
// starts write-back, "WAIT_BEFORE|WRITE|WAIT_AFTER PATH FROM+LENGTH" for one that waits for it.
std::string WriteBackText(unsigned int flags, const std::string& path, std::int64_t from, std::int64_t length);

// The real calls without the flushes: for tests where durability is not what is checked.
class UnflushedSystemCalls : public FaultySystemCalls {
public:
    UnflushedSystemCalls() { skipFlushes = true; }
};

// Both in-kernel ways declined, so every byte goes through the buffer.
class BufferOnlySystemCalls : public FaultySystemCalls {
public:
    BufferOnlySystemCalls() {
        declineCopyFileRange = true;
        declineSendFile = true;
    }
};

}  // namespace skarvel::testing
