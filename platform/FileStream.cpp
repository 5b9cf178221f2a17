#include "platform/FileStream.h"

#include <fcntl.h>

#include <cerrno>
#include <map>
#include <utility>

#include "base/Errors.h"
#include "platform/Paths.h"
#include "platform/SystemCalls.h"
#include "platform/SystemError.h"

namespace skarvel {
namespace {

// Who in this process holds which file: the stand-in for the system's share modes.
struct Holders {
    int readers = 0;
    int writers = 0;
};

std::map<FileIdentity, Holders>& HeldFiles() {
    static std::map<FileIdentity, Holders> held;
    return held;
}

Holders HoldersOf(const FileIdentity& file) {
    const auto found = HeldFiles().find(file);
    return found == HeldFiles().end() ? Holders{} : found->second;
}

int OpenRetryingInterrupts(const std::string& path, int flags, mode_t mode) {
    int fd = -1;
    do {
        fd = Sys().Open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

struct stat StatusOf(int fd) {
    struct stat status {};
    if (Sys().Fstat(fd, &status) != 0) status = {};
    return status;
}

}  // namespace

TFileStream TFileStream::OpenForReading(const std::string& path) {
    const int fd = OpenRetryingInterrupts(path, O_RDONLY, 0);
    if (fd < 0) throw EFOpenError(AbsolutePath(path), SystemErrorText(errno));
    const struct stat status = StatusOf(fd);
    const char* refusal = nullptr;
    std::string reason;
    if (S_ISDIR(status.st_mode)) {
        reason = SystemErrorText(EISDIR);
        refusal = reason.c_str();
    } else if (HoldersOf(FileIdentity::Of(status)).writers > 0) {
        refusal = kFileInUseText;
    }
    if (refusal != nullptr) {
        Sys().Close(fd);
        throw EFOpenError(AbsolutePath(path), refusal);
    }
    return TFileStream(fd, path, Access::Reading, FileIdentity::Of(status));
}

TFileStream TFileStream::Create(const std::string& path) {
    // Opened without truncation first, so that a file this process reads is seen before
    // a single byte of it is lost.
    const int fd = OpenRetryingInterrupts(path, O_RDWR | O_CREAT, 0666);
    if (fd < 0) throw EFCreateError(AbsolutePath(path), SystemErrorText(errno));
    const struct stat status = StatusOf(fd);
    const Holders holders = HoldersOf(FileIdentity::Of(status));
    if (holders.readers > 0 || holders.writers > 0) {
        Sys().Close(fd);
        throw EFCreateError(AbsolutePath(path), kFileInUseText);
    }
    // Only a file that holds something is truncated: on ext4 a truncation marks the file
    // for allocation and write-back at its close, which a new file need not pay.
    if (S_ISREG(status.st_mode) && status.st_size > 0 && Sys().Ftruncate(fd, 0) != 0) {
        const int error = errno;
        Sys().Close(fd);
        throw EFCreateError(AbsolutePath(path), SystemErrorText(error));
    }
    return TFileStream(fd, path, Access::Writing, FileIdentity::Of(status));
}

TFileStream::TFileStream(int descriptor, std::string path, Access access, FileIdentity identity)
    : descriptor_(descriptor), path_(std::move(path)), access_(access), identity_(identity) {
    Holders& holders = HeldFiles()[identity_];
    (access_ == Access::Reading ? holders.readers : holders.writers) += 1;
}

TFileStream::TFileStream(TFileStream&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      path_(std::move(other.path_)),
      access_(other.access_),
      identity_(other.identity_),
      position_(other.position_) {}

TFileStream& TFileStream::operator=(TFileStream&& other) noexcept {
    if (this != &other) {
        Release();
        descriptor_ = std::exchange(other.descriptor_, -1);
        path_ = std::move(other.path_);
        access_ = other.access_;
        identity_ = other.identity_;
        position_ = other.position_;
    }
    return *this;
}

TFileStream::~TFileStream() { Release(); }

void TFileStream::ForgetHolder() noexcept {
    auto held = HeldFiles().find(identity_);
    if (held == HeldFiles().end()) return;
    (access_ == Access::Reading ? held->second.readers : held->second.writers) -= 1;
    if (held->second.readers == 0 && held->second.writers == 0) HeldFiles().erase(held);
}

void TFileStream::Release() noexcept {
    if (descriptor_ < 0) return;
    ForgetHolder();
    Sys().Close(std::exchange(descriptor_, -1));
}

void TFileStream::Close() {
    if (descriptor_ < 0) return;
    ForgetHolder();
    const int fd = std::exchange(descriptor_, -1);
    if (Sys().Close(fd) != 0 && access_ == Access::Writing && errno != EINTR) throw EWriteError();
}

std::int64_t TFileStream::Size() const {
    struct stat status {};
    if (Sys().Fstat(descriptor_, &status) != 0) throw EReadError();
    return status.st_size;
}

std::size_t TFileStream::Read(void* buffer, std::size_t count) {
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = Sys().Read(descriptor_, bytes + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw EReadError();
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
        position_ += got;
    }
    return done;
}

void TFileStream::WriteBuffer(const void* buffer, std::size_t count) {
    const auto* bytes = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = Sys().Write(descriptor_, bytes + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) throw EWriteError();
        done += static_cast<std::size_t>(put);
        position_ += put;
    }
}

}  // namespace skarvel
