// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/FaultySystemCalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace skarvel::testing {

// Only the first call of each name is interrupted, because inserting a name already in
// interrupted_ fails. An interrupted open is left out of dataCalls and any other name goes in as
// "name: EINTR". errno is set here so that the caller's -1 reads as a real EINTR.
bool FaultySystemCalls::Interrupted(const char* call) {
    if (!interruptOnce || !interrupted_.insert(call).second) return false;
    if (std::string(call) != "open") dataCalls.push_back(std::string(call) + ": EINTR");
    errno = EINTR;
    return true;
}

// The path must match a key exactly; when it does, errno is set here and the real lookup is never
// made.
bool FaultySystemCalls::LookupFails(const char* path) {
    const auto failing = lookupErrors.find(path);
    if (failing == lookupErrors.end()) return false;
    errno = failing->second;
    return true;
}

namespace {

// Resolves the descriptor through /proc/self/fd, so a flush names the file as the descriptor leads
// to it at that moment. readlink writes no terminating NUL, so the returned length bounds the
// string, and a failed readlink gives "?".
std::string PathOfDescriptor(int fd) {
    char path[4096];
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : "?";
}

}  // namespace

// The steps run in a fixed order: the interruption, then the O_EXCL hook, so that a planted file
// exists before the real open, and then the counting. Creates (O_CREAT) and opens without O_CREAT
// are counted apart, so failCreateNumber = 2 refuses the second create however many reads opened
// in between. A refused open still advances its count, and an interrupted one does not.
int FaultySystemCalls::Open(const char* path, int flags, mode_t mode) {
    const std::lock_guard<std::recursive_mutex> counting(countsMutex_);
    if (Interrupted("open")) return -1;
    if ((flags & O_EXCL) != 0 && beforeExclusiveCreate) beforeExclusiveCreate(path);
    if ((flags & O_CREAT) != 0 && ++creates_ == failCreateNumber) {
        errno = createError;
        return -1;
    }
    if ((flags & O_CREAT) == 0 && ++opensForReading_ == failOpenForReadingNumber) {
        errno = EACCES;
        return -1;
    }
    const int fd = SystemCalls::Open(path, flags, mode);
    // The descriptor of the chosen create is kept so that Close can fail exactly that file later.
    if ((flags & O_CREAT) != 0 && creates_ == failCloseOfCreateNumber) failingCloseDescriptor_ = fd;
    return fd;
}

// The real close is made first, so the descriptor is released even when EIO is reported. The
// chosen descriptor is forgotten at its close, so a later file that reuses the number is not
// failed again. closes_ counts every close, including that one.
int FaultySystemCalls::Close(int fd) {
    const std::lock_guard<std::recursive_mutex> counting(countsMutex_);
    const int result = SystemCalls::Close(fd);
    const bool failing = fd == failingCloseDescriptor_;
    if (failing) failingCloseDescriptor_.reset();
    if (++closes_ == failCloseNumber || failing) {
        errno = EIO;
        return -1;
    }
    return result;
}

// An interrupted read is neither counted nor recorded. A refused read is still recorded in
// readSizes and dataCalls before it fails with EIO.
ssize_t FaultySystemCalls::Read(int fd, void* buffer, std::size_t count) {
    const std::lock_guard<std::recursive_mutex> counting(countsMutex_);
    if (Interrupted("read")) return -1;
    readSizes.push_back(count);
    dataCalls.emplace_back("read");
    if (++reads_ == failReadNumber) {
        errno = EIO;
        return -1;
    }
    return SystemCalls::Read(fd, buffer, count);
}

// Write can be interrupted and is named in dataCalls; Pwrite is neither, but both share the write
// count and the disk space through CountedWrite.
ssize_t FaultySystemCalls::Write(int fd, const void* buffer, std::size_t count) {
    const std::lock_guard<std::recursive_mutex> counting(countsMutex_);
    if (Interrupted("write")) return -1;
    dataCalls.emplace_back("write");
    return CountedWrite(count, [&](std::size_t room) { return SystemCalls::Write(fd, buffer, room); });
}

ssize_t FaultySystemCalls::Pwrite(int fd, const void* buffer, std::size_t count, off_t offset) {
    const std::lock_guard<std::recursive_mutex> counting(countsMutex_);
    return CountedWrite(count, [&](std::size_t room) { return SystemCalls::Pwrite(fd, buffer, room, offset); });
}

// writes_ counts write and pwrite together, so failWriteNumber = 3 can land on either kind. The
// requested size is recorded even when the write is refused.
ssize_t FaultySystemCalls::CountedWrite(std::size_t count, const std::function<ssize_t(std::size_t)>& write) {
    writeSizes.push_back(count);
    if (++writes_ == failWriteNumber) {
        errno = writeError;
        return -1;
    }
    return WithinDiskSpace(count, write);
}

// Flushes use their own mutex rather than countsMutex_, since they may come from another thread.
void FaultySystemCalls::RecordFlush(const std::string& flush) {
    const std::lock_guard lock(flushesMutex_);
    flushes.push_back(flush);
}

// The flush is recorded before the injected error, so a failing fdatasync still appears in
// flushes; fdatasyncError takes effect even with skipFlushes set.
int FaultySystemCalls::Fdatasync(int fd) {
    RecordFlush("fdatasync " + PathOfDescriptor(fd));
    if (fdatasyncError) {
        errno = *fdatasyncError;
        return -1;
    }
    return skipFlushes ? 0 : SystemCalls::Fdatasync(fd);
}

int FaultySystemCalls::Fsync(int fd) {
    RecordFlush("fsync " + PathOfDescriptor(fd));
    return skipFlushes ? 0 : SystemCalls::Fsync(fd);
}

int FaultySystemCalls::Syncfs(int fd) {
    RecordFlush("syncfs " + PathOfDescriptor(fd));
    return skipFlushes ? 0 : SystemCalls::Syncfs(fd);
}

// Only f_type is replaced, and only when the real call succeeded.
int FaultySystemCalls::Fstatfs(int fd, struct statfs* status) {
    const int result = SystemCalls::Fstatfs(fd, status);
    if (result == 0 && fileSystemType) status->f_type = *fileSystemType;
    return result;
}

// Example: all three flags, path /t/a, from 0, length 4096 give "WAIT_BEFORE|WRITE|WAIT_AFTER /t/a
// 0+4096". Any other flag bits are not named.
std::string WriteBackText(unsigned int flags, const std::string& path, std::int64_t from, std::int64_t length) {
    std::string names;
    for (const auto& [flag, name] : {std::pair{SYNC_FILE_RANGE_WAIT_BEFORE, "WAIT_BEFORE"},
                                     std::pair{SYNC_FILE_RANGE_WRITE, "WRITE"},
                                     std::pair{SYNC_FILE_RANGE_WAIT_AFTER, "WAIT_AFTER"}}) {
        if ((flags & flag) != 0) names += (names.empty() ? "" : "|") + std::string(name);
    }
    return names + " " + path + " " + std::to_string(from) + "+" + std::to_string(length);
}

// Recorded in an inner block so that the flushes lock is released before the real call. Only a
// call carrying WAIT_AFTER fails; one with WRITE alone succeeds.
int FaultySystemCalls::SyncFileRange(int fd, off_t offset, off_t length, unsigned int flags) {
    {
        const std::lock_guard lock(flushesMutex_);
        writeBacks.push_back(WriteBackText(flags, PathOfDescriptor(fd), offset, length));
    }
    if (waitForWriteBackError && (flags & SYNC_FILE_RANGE_WAIT_AFTER) != 0) {
        errno = *waitForWriteBackError;
        return -1;
    }
    return skipFlushes ? 0 : SystemCalls::SyncFileRange(fd, offset, length, flags);
}

// copyFileRangeCalls counts every call, interrupted or declined ones included; declining reports
// EXDEV.
ssize_t FaultySystemCalls::CopyFileRange(int in, int out, std::size_t count) {
    const std::lock_guard<std::recursive_mutex> counting(countsMutex_);
    ++copyFileRangeCalls;
    return KernelCopy("copy_file_range", count, declineCopyFileRange ? EXDEV : 0,
                      [&](std::size_t room) { return SystemCalls::CopyFileRange(in, out, room); });
}

// As with copy_file_range, every call is counted; declining reports EINVAL.
ssize_t FaultySystemCalls::SendFile(int out, int in, std::size_t count) {
    const std::lock_guard<std::recursive_mutex> counting(countsMutex_);
    ++sendFileCalls;
    return KernelCopy("sendfile", count, declineSendFile ? EINVAL : 0,
                      [&](std::size_t room) { return SystemCalls::SendFile(out, in, room); });
}

// kernelCopyError overrides the declining errno and fails both ways even when neither is declined.
// An interrupted copy is not recorded in kernelCopySizes.
ssize_t FaultySystemCalls::KernelCopy(const char* call, std::size_t count, int declinedWith,
                                      const std::function<ssize_t(std::size_t)>& copy) {
    if (Interrupted(call)) return -1;
    kernelCopySizes.push_back(count);
    dataCalls.emplace_back(call);
    const int error = kernelCopyError ? *kernelCopyError : declinedWith;
    if (error != 0) {
        errno = error;
        return -1;
    }
    return WithinDiskSpace(count, copy);
}

int FaultySystemCalls::Ftruncate(int fd, off_t length) {
    if (ftruncateError) {
        errno = *ftruncateError;
        return -1;
    }
    return SystemCalls::Ftruncate(fd, length);
}

// Counted under countsMutex_, so failFstatNumber picks the N-th fstat across all threads.
int FaultySystemCalls::Fstat(int fd, struct stat* status) {
    const std::lock_guard<std::recursive_mutex> counting(countsMutex_);
    if (++fstats_ == failFstatNumber) {
        errno = EIO;
        return -1;
    }
    return SystemCalls::Fstat(fd, status);
}

// Only st_size of a successful lookup is replaced; every other field stays real.
int FaultySystemCalls::WithReportedSize(const char* path, int result, struct stat* status) {
    const auto reported = reportedSizes.find(path);
    if (result == 0 && reported != reportedSizes.end()) status->st_size = reported->second;
    return result;
}

int FaultySystemCalls::Stat(const char* path, struct stat* status) {
    return LookupFails(path) ? -1 : WithReportedSize(path, SystemCalls::Stat(path, status), status);
}

int FaultySystemCalls::Lstat(const char* path, struct stat* status) {
    return LookupFails(path) ? -1 : WithReportedSize(path, SystemCalls::Lstat(path, status), status);
}

int FaultySystemCalls::ReadDirectory(const char* path, std::vector<std::string>& names) {
    if (readDirectoryError) {
        errno = *readDirectoryError;
        return -1;
    }
    return SystemCalls::ReadDirectory(path, names);
}

// Recorded before the injected failure, so renames lists failed attempts too; Unlink does the
// same.
int FaultySystemCalls::Rename(const char* from, const char* to) {
    renames.push_back(std::string(from) + " -> " + to);
    if (renameError) {
        errno = *renameError;
        return -1;
    }
    return SystemCalls::Rename(from, to);
}

int FaultySystemCalls::Unlink(const char* path) {
    unlinks.emplace_back(path);
    if (unlinkError) {
        errno = *unlinkError;
        return -1;
    }
    return SystemCalls::Unlink(path);
}

// Example: with diskSpace 100, a 300-byte write is handed room 100 and returns a short count,
// leaving diskSpace at 0; the next nonzero write gets ENOSPC. A negative diskSpace counts as 0. A
// zero-byte write always passes through, and only the bytes actually written are subtracted.
ssize_t FaultySystemCalls::WithinDiskSpace(std::size_t count, const std::function<ssize_t(std::size_t)>& write) {
    std::size_t room = count;
    if (diskSpace) room = std::min(count, static_cast<std::size_t>(std::max<std::int64_t>(*diskSpace, 0)));
    if (room == 0 && count > 0) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t written = write(room);
    if (diskSpace && written > 0) *diskSpace -= written;
    return written;
}

}  // namespace skarvel::testing
