#include "platform/SystemCalls.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <unistd.h>

namespace skarvel {
namespace {

SystemCalls& RealCalls() {
    static SystemCalls real;
    return real;
}

SystemCalls* current = nullptr;

}  // namespace

int SystemCalls::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int SystemCalls::Close(int fd) { return ::close(fd); }
ssize_t SystemCalls::Read(int fd, void* buffer, std::size_t count) { return ::read(fd, buffer, count); }
ssize_t SystemCalls::Write(int fd, const void* buffer, std::size_t count) {
    return ::write(fd, buffer, count);
}
ssize_t SystemCalls::CopyFileRange(int in, int out, std::size_t count) {
    return ::copy_file_range(in, nullptr, out, nullptr, count, 0);
}
ssize_t SystemCalls::SendFile(int out, int in, std::size_t count) {
    return ::sendfile(out, in, nullptr, count);
}
int SystemCalls::Fstat(int fd, struct stat* status) { return ::fstat(fd, status); }
int SystemCalls::Ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
off_t SystemCalls::Lseek(int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); }

SystemCalls& Sys() { return current != nullptr ? *current : RealCalls(); }

ScopedSystemCalls::ScopedSystemCalls(SystemCalls& calls) : previous_(current) { current = &calls; }
ScopedSystemCalls::~ScopedSystemCalls() { current = previous_; }

}  // namespace skarvel
