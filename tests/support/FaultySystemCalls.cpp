#include "tests/support/FaultySystemCalls.h"

#include <fcntl.h>

#include <algorithm>

namespace skarvel::testing {

int FaultySystemCalls::Open(const char* path, int flags, mode_t mode) {
    if ((flags & O_CREAT) != 0 && ++creates_ == failCreateNumber) {
        errno = createError;
        return -1;
    }
    if ((flags & O_CREAT) == 0 && ++opensForReading_ == failOpenForReadingNumber) {
        errno = EACCES;
        return -1;
    }
    return SystemCalls::Open(path, flags, mode);
}

int FaultySystemCalls::Close(int fd) {
    const int result = SystemCalls::Close(fd);
    if (++closes_ == failCloseNumber) {
        errno = EIO;
        return -1;
    }
    return result;
}

ssize_t FaultySystemCalls::Read(int fd, void* buffer, std::size_t count) {
    readSizes.push_back(count);
    if (++reads_ == failReadNumber) {
        errno = EIO;
        return -1;
    }
    return SystemCalls::Read(fd, buffer, count);
}

ssize_t FaultySystemCalls::Write(int fd, const void* buffer, std::size_t count) {
    writeSizes.push_back(count);
    if (++writes_ == failWriteNumber) {
        errno = EIO;
        return -1;
    }
    return WithinDiskSpace(count, [&](std::size_t room) { return SystemCalls::Write(fd, buffer, room); });
}

ssize_t FaultySystemCalls::CopyFileRange(int in, int out, std::size_t count) {
    ++copyFileRangeCalls;
    kernelCopySizes.push_back(count);
    if (kernelCopyError) {
        errno = *kernelCopyError;
        return -1;
    }
    if (declineCopyFileRange) {
        errno = EXDEV;
        return -1;
    }
    return WithinDiskSpace(count, [&](std::size_t room) { return SystemCalls::CopyFileRange(in, out, room); });
}

ssize_t FaultySystemCalls::SendFile(int out, int in, std::size_t count) {
    ++sendFileCalls;
    kernelCopySizes.push_back(count);
    if (kernelCopyError) {
        errno = *kernelCopyError;
        return -1;
    }
    if (declineSendFile) {
        errno = EINVAL;
        return -1;
    }
    return WithinDiskSpace(count, [&](std::size_t room) { return SystemCalls::SendFile(out, in, room); });
}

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
