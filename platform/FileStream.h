// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file held open by the program, with the share rule kept by this process: a file that it
// reads cannot be created anew (that would truncate it), and a file that it writes cannot be
// opened for reading. The same file means the same identity, so hard and symbolic links are
// caught too. Between processes the same rule holds through advisory locks of the open file
// (a read lock for reading, a write lock for writing), which other Skarvel processes ask
// for too. Sizes and positions are 64-bit.

#include <optional>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "base/Translation.h"
#include "frontend/MessageProcessor.h"
#include "platform/FileIdentity.h"
#include "platform/PositionalReader.h"

namespace skarvel {

// The program's own text for a file that this process already holds: the kernel has no
// such error, the share rule in this file makes it.
inline constexpr const char* kFileInUseText = N_("Файл уже используется");
// The text for a name that holds a FIFO, a socket or a device where a file is wanted.
inline constexpr const char* kNotARegularFileText = "Not a regular file";

class TFileStream final : public PositionalReader {
public:
    // Opens an existing file for reading; others may read it too but not write it. A block
    // device is read like a file of its real size; a FIFO, socket or character device is
    // refused without waiting on it. Raises 'Cannot open file "%s". %s'.
    static TFileStream OpenForReading(const std::string& path);
    // Creates the file anew, replacing one of that name, for reading and writing, shared
    // with nobody. `alsoInUse` names files that count as held although no stream holds
    // them now (the parts a split has already written). A symbolic link at the name is
    // replaced itself, never written through; a name that holds anything else but a regular
    // file is refused. Raises 'Cannot create file "%s". %s'. With `messages`, the emptying of a
    // large file is waited for on a thread of its own and the messages pass. With `keep`, the
    // file's first `keep` bytes stay and the position is after them: a join that goes on.
    static TFileStream Create(const std::string& path, const std::set<FileIdentity>& alsoInUse = {},
                              MessagesWhenDue* messages = nullptr, std::int64_t keep = 0);
    // Creates a file that is not there yet, never through a link: nothing when the name is
    // taken by anything at all (a file, a link, a FIFO). Raises 'Cannot create file "%s". %s'.
    static std::optional<TFileStream> CreateNew(const std::string& path);

    TFileStream(TFileStream&& other) noexcept;
    TFileStream& operator=(TFileStream&& other) noexcept;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;
    // Releases the file without reporting; call Close() where a failure matters.
    ~TFileStream() override;

    const std::string& Path() const { return path_; }
    FileIdentity Identity() const { return identity_; }
    std::int64_t Size() const;
    std::int64_t Position() const { return position_; }

    // Reads up to `count` bytes; fewer only at the end of the file. Raises "Stream read error".
    std::size_t Read(void* buffer, std::size_t count);
    // Reads up to `count` bytes at `offset` without moving the position; fewer only at the
    // end of the file. Safe to call from another thread while the stream is copied.
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override;
    // The path made absolute when the file was opened, as error texts name the file.
    std::string Name() const override;
    // Writes all `count` bytes, completing short writes, or raises "Stream write error".
    void WriteBuffer(const void* buffer, std::size_t count);

    // Writes `count` bytes at `offset` without moving the position, or raises "Stream write
    // error".
    void WriteAt(std::int64_t offset, const void* buffer, std::size_t count);
    // Moves the position that the next read, write or copy uses. Beyond the end, what a write
    // there leaves between is a hole that reads as zeros: a range kept for bytes written
    // later at their place. Raises "Stream write error".
    void MoveTo(std::int64_t position);

    // Writes a range back and waits until it is on the device (sync_file_range); 0, or the
    // errno of a failed write-back. A file system that cannot write back a range gives 0: it
    // is left to the final flush. Safe to call from another thread while the file is written.
    int WriteBackRange(std::int64_t from, std::int64_t to) const;
    // Starts the write-back of a range without waiting for it, so that a later flush finds
    // little left; what fails there the flush reports.
    void StartWriteBack(std::int64_t from, std::int64_t to) const;
    // The whole file's data put on the device (fdatasync); its failure raises "Stream write
    // error". With `messages`, the wait is on a thread of its own and the messages pass.
    void FlushToDevice(MessagesWhenDue* messages = nullptr);
    // The same, giving 0 or the errno of the failure; safe to call from another thread while
    // the file is open.
    int FlushData() const;
    // Commits the file system the file lies on, with every file written on it: one commit
    // and one flush of the device for a whole set of files whose bytes were written back.
    void FlushFileSystem(MessagesWhenDue* messages = nullptr);
    // Whether the file lies on a file system in user space (FUSE: ntfs-3g, exfat-fuse, sshfs),
    // where a commit of the file system does not reach the daemon's device: each file needs
    // its own flush.
    bool OnUserSpaceFileSystem() const;

    // Gives the file another name (rename(2), replacing what had it) and takes that name.
    // Raises 'Cannot create file "%s". %s' for the new name.
    void RenameTo(const std::string& path);

    // Closes the file; a written file that fails to close raises "Stream write error".
    void Close();
    bool IsOpen() const { return descriptor_ >= 0; }

    // The errors of this stream, naming its file and the system's reason.
    [[noreturn]] void ThrowReadError(int error) const;
    [[noreturn]] void ThrowWriteError(int error) const;

private:
    enum class Access { Reading, Writing };
    TFileStream(int descriptor, std::string path, Access access, FileIdentity identity);
    void ForgetHolder() noexcept;
    void Release() noexcept;

    int descriptor_ = -1;
    std::string path_;
    // Made absolute when the file was opened: the current directory may move meanwhile, and
    // the checksum's thread may ask for it while it does.
    std::string name_;
    Access access_ = Access::Reading;
    FileIdentity identity_;
    std::int64_t position_ = 0;

    friend class StreamCopier;
};

// Raises 'Cannot create file "%s". Файл уже используется' when a regular file at the name
// (no link followed) is held by a stream of this process or locked by another process, as a
// Skarvel process that splits or joins it does; nothing is kept open.
void RefuseIfHeldElsewhere(const std::string& path);

// Makes the folder's entries (a file created or renamed in it) durable. Raises the create
// error of the folder when the system reports a failure. With `messages`, the wait is on a
// thread of its own and the messages pass.
void SyncFolder(const std::string& folder, MessagesWhenDue* messages = nullptr);

}  // namespace skarvel
