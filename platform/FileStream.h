#pragma once
// A file held open by the program, with the share rule kept by this process: a file that it
// reads cannot be created anew (that would truncate it), and a file that it writes cannot be
// opened for reading. The same file means the same device and inode, so hard and symbolic
// links are caught too. Sizes and positions are 64-bit.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace skarvel {

class TFileStream {
public:
    // Opens an existing file for reading; others may read it too but not write it.
    // Raises 'Cannot open file "%s". %s'.
    static TFileStream OpenForReading(const std::string& path);
    // Creates the file anew, replacing one of that name, for reading and writing, shared
    // with nobody. Raises 'Cannot create file "%s". %s'.
    static TFileStream Create(const std::string& path);

    TFileStream(TFileStream&& other) noexcept;
    TFileStream& operator=(TFileStream&& other) noexcept;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;
    // Releases the file without reporting; call Close() where a failure matters.
    ~TFileStream();

    const std::string& Path() const { return path_; }
    std::int64_t Size() const;
    std::int64_t Position() const { return position_; }
    void Seek(std::int64_t position);

    // Reads up to `count` bytes; fewer only at the end of the file.
    std::size_t Read(void* buffer, std::size_t count);
    // Reads exactly `count` bytes or raises "Stream read error".
    void ReadBuffer(void* buffer, std::size_t count);
    // Writes all `count` bytes, completing short writes, or raises "Stream write error".
    void WriteBuffer(const void* buffer, std::size_t count);

    // Closes the file; a written file that fails to close raises "Stream write error".
    void Close();
    bool IsOpen() const { return descriptor_ >= 0; }

private:
    enum class Access { Reading, Writing };
    TFileStream(int descriptor, std::string path, Access access, dev_t device, ino_t inode);
    void ForgetHolder() noexcept;
    void Release() noexcept;

    int descriptor_ = -1;
    std::string path_;
    Access access_ = Access::Reading;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::int64_t position_ = 0;

    friend class StreamCopier;
};

// The system's text for a file that this process already holds.
inline constexpr const char* kFileInUseText = "Файл уже используется";

}  // namespace skarvel
