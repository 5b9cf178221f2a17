// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileStream.h"

#include <fcntl.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

#include "base/Errors.h"
#include "platform/DeviceWait.h"
#include "platform/Paths.h"
#include "platform/PathCalls.h"
#include "platform/SystemCalls.h"
#include "platform/SystemError.h"

namespace skarvel {
namespace {

// Who in this process holds which file: the stand-in for the system's share modes. Files are
// opened and closed on more threads than one (recovery work reads many files at once), so
// the table is only ever used under its lock.
struct Holders {
    int readers = 0;
    int writers = 0;
};

std::map<FileIdentity, Holders>& HeldFiles() {
    static std::map<FileIdentity, Holders> held;
    return held;
}

std::mutex& HeldFilesLock() {
    static std::mutex lock;
    return lock;
}

Holders HoldersOf(const FileIdentity& file) {
    const std::lock_guard lock(HeldFilesLock());
    const auto found = HeldFiles().find(file);
    return found == HeldFiles().end() ? Holders{} : found->second;
}

int OpenRetryingInterrupts(const std::string& path, int flags, mode_t mode) {
    int fd = -1;
    do {
        fd = OpenPath(path, flags | O_CLOEXEC | O_NONBLOCK, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// What makes a file unfit for its use, as the system words it or in our own words; null
// when it is fit. A folder keeps the system's own text.
const char* UnfitForReading(mode_t mode) {
    if (S_ISDIR(mode)) return nullptr;  // refused by its own errno once opened
    if (S_ISREG(mode) || S_ISBLK(mode)) return nullptr;
    return kNotARegularFileText;
}

const char* UnfitForWriting(mode_t mode) {
    if (S_ISDIR(mode) || S_ISREG(mode)) return nullptr;
    return kNotARegularFileText;
}

// The file a name holds now, links followed; nothing for a name that holds none yet.
std::optional<mode_t> KindAt(const std::string& path) {
    struct stat status {};
    if (StatPath(path, &status) != 0) return std::nullopt;
    return status.st_mode;
}

bool IsSymbolicLink(const std::string& path) {
    struct stat status {};
    return LstatPath(path, &status) == 0 && S_ISLNK(status.st_mode);
}

// A file system, or a kind of file, that offers no ranged write-back.
bool CannotSyncRanges(int error) { return error == EINVAL || error == ESPIPE || error == ENOSYS || error == EINTR; }

// The lock that other processes see; a file system without locks keeps only this
// process's rule.
bool LockedByAnother(int fd, short type) {
    return Sys().LockWholeFile(fd, type) != 0 && (errno == EAGAIN || errno == EACCES);
}

// Why a descriptor just opened for reading may not become a stream; empty when it may.
std::string ReadingRefusal(int fd, struct stat& status) {
    if (Sys().Fstat(fd, &status) != 0) return SystemErrorText(errno);
    if (S_ISDIR(status.st_mode)) return SystemErrorText(EISDIR);
    if (const char* unfit = UnfitForReading(status.st_mode)) return unfit;
    if (HoldersOf(FileIdentity::Of(status)).writers > 0) return _(kFileInUseText);
    if (LockedByAnother(fd, F_RDLCK)) return _(kFileInUseText);
    return {};
}

// The same for one just opened for writing, which is emptied here once it may be written.
std::string WritingRefusal(int fd, struct stat& status, const std::set<FileIdentity>& alsoInUse,
                           MessagesWhenDue* messages = nullptr, std::int64_t keep = 0) {
    if (Sys().Fstat(fd, &status) != 0) return SystemErrorText(errno);
    if (const char* unfit = UnfitForWriting(status.st_mode)) return unfit;
    const FileIdentity identity = FileIdentity::Of(status);
    const Holders holders = HoldersOf(identity);
    if (holders.readers > 0 || holders.writers > 0 || alsoInUse.contains(identity)) return _(kFileInUseText);
    if (LockedByAnother(fd, F_WRLCK)) return _(kFileInUseText);
    // Only a file that holds something is truncated: on ext4 a truncation marks the file
    // for allocation and write-back at its close, which a new file need not pay.
    // Freeing the blocks of a large file takes a while: the window answers meanwhile.
    // What is to be kept must be there: a file put in its place meanwhile is not gone on with.
    if (status.st_size < keep) return SystemErrorText(ESTALE);
    if (status.st_size > keep && WaitForDevice(messages, [fd, keep] { return Sys().Ftruncate(fd, keep); }) != 0) {
        return SystemErrorText(errno);
    }
    return {};
}

// Makes an accepted descriptor block again, as streams expect; a refused one is closed and
// the refusal raised.
void AdmitOrRefuse(int fd, std::string refusal, const std::function<void(std::string_view)>& refuse) {
    if (refusal.empty() && Sys().Fcntl(fd, F_SETFL, 0) != 0) refusal = SystemErrorText(errno);
    if (refusal.empty()) return;
    Sys().Close(fd);
    refuse(refusal);
}

}  // namespace

TFileStream TFileStream::OpenForReading(const std::string& path) {
    const auto refuse = [&](std::string_view reason) { throw EFOpenError(AbsolutePath(path), reason); };
    // Looked at before it is opened: opening a FIFO would wait for a writer, and opening a
    // device may act on it.
    if (const std::optional<mode_t> kind = KindAt(path); kind && UnfitForReading(*kind)) {
        refuse(UnfitForReading(*kind));
    }
    const int fd = OpenRetryingInterrupts(path, O_RDONLY, 0);
    if (fd < 0) refuse(SystemErrorText(errno));
    struct stat status {};
    AdmitOrRefuse(fd, ReadingRefusal(fd, status), refuse);
    return TFileStream(fd, path, Access::Reading, FileIdentity::Of(status));
}

TFileStream TFileStream::Create(const std::string& path, const std::set<FileIdentity>& alsoInUse,
                                MessagesWhenDue* messages, std::int64_t keep) {
    const auto refuse = [&](std::string_view reason) { throw EFCreateError(AbsolutePath(path), reason); };
    // A link at the name is replaced itself, never written through (as cp --remove-destination).
    if (IsSymbolicLink(path) && UnlinkPath(path) != 0 && errno != ENOENT) refuse(SystemErrorText(errno));
    if (const std::optional<mode_t> kind = KindAt(path); kind && UnfitForWriting(*kind)) {
        refuse(UnfitForWriting(*kind));
    }
    // Opened without truncation first, so that a file this process reads is seen before
    // a single byte of it is lost; a link put there meanwhile is not followed.
    const int fd = OpenRetryingInterrupts(path, O_RDWR | O_CREAT | O_NOFOLLOW, 0666);
    if (fd < 0) refuse(SystemErrorText(errno));
    struct stat status {};
    AdmitOrRefuse(fd, WritingRefusal(fd, status, alsoInUse, messages, keep), refuse);
    TFileStream stream(fd, path, Access::Writing, FileIdentity::Of(status));
    if (keep > 0) stream.MoveTo(keep);
    return stream;
}

std::optional<TFileStream> TFileStream::CreateNew(const std::string& path) {
    const auto refuse = [&](std::string_view reason) { throw EFCreateError(AbsolutePath(path), reason); };
    const int fd = OpenRetryingInterrupts(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (fd < 0 && errno == EEXIST) return std::nullopt;
    if (fd < 0) refuse(SystemErrorText(errno));
    struct stat status {};
    AdmitOrRefuse(fd, WritingRefusal(fd, status, {}), refuse);
    return TFileStream(fd, path, Access::Writing, FileIdentity::Of(status));
}

TFileStream::TFileStream(int descriptor, std::string path, Access access, FileIdentity identity)
    : descriptor_(descriptor),
      path_(std::move(path)),
      name_(AbsolutePath(path_)),
      access_(access),
      identity_(identity) {
    const std::lock_guard lock(HeldFilesLock());
    Holders& holders = HeldFiles()[identity_];
    (access_ == Access::Reading ? holders.readers : holders.writers) += 1;
}

TFileStream::TFileStream(TFileStream&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      path_(std::move(other.path_)),
      name_(std::move(other.name_)),
      access_(other.access_),
      identity_(other.identity_),
      position_(other.position_) {}

TFileStream& TFileStream::operator=(TFileStream&& other) noexcept {
    if (this != &other) {
        Release();
        descriptor_ = std::exchange(other.descriptor_, -1);
        path_ = std::move(other.path_);
        name_ = std::move(other.name_);
        access_ = other.access_;
        identity_ = other.identity_;
        position_ = other.position_;
    }
    return *this;
}

TFileStream::~TFileStream() { Release(); }

void TFileStream::ForgetHolder() noexcept {
    const std::lock_guard lock(HeldFilesLock());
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
    if (Sys().Close(fd) != 0 && access_ == Access::Writing && errno != EINTR) ThrowWriteError(errno);
}

void TFileStream::ThrowReadError(int error) const { throw EReadError(Name(), SystemErrorText(error)); }

void TFileStream::ThrowWriteError(int error) const { throw EWriteError(Name(), SystemErrorText(error)); }

std::int64_t TFileStream::Size() const {
    struct stat status {};
    if (Sys().Fstat(descriptor_, &status) != 0) ThrowReadError(errno);
    if (!S_ISBLK(status.st_mode)) return status.st_size;
    std::uint64_t size = 0;
    if (Sys().BlockDeviceSize(descriptor_, &size) != 0) ThrowReadError(errno);
    return static_cast<std::int64_t>(size);
}

std::size_t TFileStream::Read(void* buffer, std::size_t count) {
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = Sys().Read(descriptor_, bytes + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ThrowReadError(errno);
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
        position_ += got;
    }
    return done;
}

std::string TFileStream::Name() const { return name_; }

std::size_t TFileStream::ReadAt(std::int64_t offset, void* buffer, std::size_t count) {
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = Sys().Pread(descriptor_, bytes + done, count - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ThrowReadError(errno);
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void TFileStream::WriteBuffer(const void* buffer, std::size_t count) {
    const auto* bytes = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = Sys().Write(descriptor_, bytes + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        // A write that takes nothing makes no progress: the disk has no room left.
        if (put <= 0) ThrowWriteError(put < 0 ? errno : ENOSPC);
        done += static_cast<std::size_t>(put);
        position_ += put;
    }
}

void TFileStream::WriteAt(std::int64_t offset, const void* buffer, std::size_t count) {
    const auto* bytes = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = Sys().Pwrite(descriptor_, bytes + done, count - done, offset + static_cast<off_t>(done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) ThrowWriteError(put < 0 ? errno : ENOSPC);
        done += static_cast<std::size_t>(put);
    }
}

void TFileStream::MoveTo(std::int64_t position) {
    if (Sys().Seek(descriptor_, static_cast<off_t>(position), SEEK_SET) < 0) ThrowWriteError(errno);
    position_ = position;
}

void TFileStream::RenameTo(const std::string& path) {
    if (RenamePath(path_, path) != 0) throw EFCreateError(AbsolutePath(path), SystemErrorText(errno));
    path_ = path;
    name_ = AbsolutePath(path_);
}

int TFileStream::WriteBackRange(std::int64_t from, std::int64_t to) const {
    if (to <= from) return 0;
    constexpr unsigned int kWriteAndWait =
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    int result = 0;
    do {
        result = Sys().SyncFileRange(descriptor_, from, to - from, kWriteAndWait);
    } while (result != 0 && errno == EINTR);
    return result == 0 || CannotSyncRanges(errno) ? 0 : errno;
}

void TFileStream::StartWriteBack(std::int64_t from, std::int64_t to) const {
    if (to > from) Sys().SyncFileRange(descriptor_, from, to - from, SYNC_FILE_RANGE_WRITE);
}

void TFileStream::FlushToDevice(MessagesWhenDue* messages) {
    int error = 0;
    WaitForDevice(messages, [this, &error] {
        error = FlushData();
        return 0;
    });
    if (error != 0) ThrowWriteError(error);
}

int TFileStream::FlushData() const {
    int flushed = 0;
    do {
        flushed = Sys().Fdatasync(descriptor_);
    } while (flushed != 0 && errno == EINTR);
    // A file system that keeps nothing to flush (a pipe-like device) has nothing to lose.
    return flushed == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
}

void TFileStream::FlushFileSystem(MessagesWhenDue* messages) {
    const int fd = descriptor_;
    if (WaitForDevice(messages, [fd] { return Sys().Syncfs(fd); }) != 0) ThrowWriteError(errno);
}

bool TFileStream::OnUserSpaceFileSystem() const {
    constexpr long kFuseMagic = 0x65735546;
    struct statfs status {};
    return Sys().Fstatfs(descriptor_, &status) == 0 && static_cast<long>(status.f_type) == kFuseMagic;
}

void RefuseIfHeldElsewhere(const std::string& path) {
    struct stat status {};
    if (LstatPath(path, &status) != 0 || !S_ISREG(status.st_mode)) return;
    const Holders holders = HoldersOf(FileIdentity::Of(status));
    bool held = holders.readers > 0 || holders.writers > 0;
    if (!held) {
        // A write lock, which needs the file open for writing, conflicts with any other: a
        // reader's, a writer's. Where it cannot be written, a read lock tells the writers.
        int fd = OpenRetryingInterrupts(path, O_RDWR | O_NOFOLLOW, 0);
        const short probe = fd >= 0 ? F_WRLCK : F_RDLCK;
        if (fd < 0) fd = OpenRetryingInterrupts(path, O_RDONLY | O_NOFOLLOW, 0);
        if (fd < 0) return;  // what cannot be opened is told where it is written
        held = LockedByAnother(fd, probe);
        Sys().Close(fd);  // the lock goes with it
    }
    if (held) throw EFCreateError(AbsolutePath(path), _(kFileInUseText));
}

void SyncFolder(const std::string& folder, MessagesWhenDue* messages) {
    const std::string path = folder.empty() ? "." : folder;
    const int fd = OpenPath(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) throw EFCreateError(AbsolutePath(path), SystemErrorText(errno));
    const int result = WaitForDevice(messages, [fd] { return Sys().Fsync(fd); });
    const int error = errno;
    Sys().Close(fd);
    // Some file systems cannot sync a folder at all; theirs is not ours to report.
    if (result != 0 && error != EINVAL && error != EROFS) throw EFCreateError(AbsolutePath(path), SystemErrorText(error));
}

}  // namespace skarvel
