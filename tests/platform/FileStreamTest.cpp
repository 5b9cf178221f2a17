// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileStream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/Errors.h"
#include "platform/Paths.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/TempFolder.h"

namespace skarvel {
namespace {

using testing::FaultySystemCalls;
using testing::PatternBytes;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& error) {
        return error.what();
    }
    return "(no error)";
}

class FileStreamTest : public ::testing::Test {
protected:
    TempFolder folder;
};

TEST_F(FileStreamTest, CreateReplacesAnExistingFile) {
    WriteFile(folder / "a", "old content");
    {
        TFileStream created = TFileStream::Create(folder / "a");
        created.WriteBuffer("new", 3);
        created.Close();
    }
    EXPECT_EQ(ReadFile(folder / "a"), "new");
}

// A range kept free for bytes that come later: what follows goes after it, and the range
// reads as zeros until it is written.
TEST_F(FileStreamTest, MovingBeyondTheEndLeavesARangeOfZerosForLater) {
    TFileStream file = TFileStream::Create(folder / "a");
    file.WriteBuffer("one", 3);
    file.MoveTo(8);
    file.WriteBuffer("two", 3);
    EXPECT_EQ(file.Position(), 11);
    EXPECT_EQ(ReadFile(folder / "a"), std::string("one") + std::string(5, '\0') + "two");
    file.WriteAt(3, "-", 1);
    file.Close();
    EXPECT_EQ(ReadFile(folder / "a"), std::string("one-") + std::string(4, '\0') + "two");
}

TEST_F(FileStreamTest, OpenErrorsNameTheAbsolutePathAndTheSystemReason) {
    testing::ScopedCurrentDirectory inside(folder.Path());
    EXPECT_EQ(MessageOf([] { TFileStream::OpenForReading("./sub/../missing.001"); }),
              "Cannot open file \"" + (folder / "missing.001") + "\". No such file or directory");
    EXPECT_EQ(MessageOf([] { TFileStream::Create("nofolder/x.001"); }),
              "Cannot create file \"" + (folder / "nofolder/x.001") + "\". No such file or directory");
    EXPECT_EQ(MessageOf([&] { TFileStream::OpenForReading(folder.Path().string()); }),
              "Cannot open file \"" + folder.Path().string() + "\". Is a directory");
}

// The file being read must never be truncated by a create of the same file under any name.
TEST_F(FileStreamTest, CreatingAFileThatIsBeingReadFailsAndKeepsIt) {
    const std::string content = PatternBytes(1000);
    WriteFile(folder / "source.001", content);
    std::filesystem::create_hard_link(folder / "source.001", folder / "hard.001");

    TFileStream reading = TFileStream::OpenForReading(folder / "source.001");
    for (const char* name : {"source.001", "hard.001"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(MessageOf([&] { TFileStream::Create(folder / name); }),
                  "Cannot create file \"" + (folder / name) + "\". Файл уже используется");
    }
    reading.Close();
    EXPECT_EQ(ReadFile(folder / "source.001"), content);
    // Once released, the file can be created again.
    TFileStream::Create(folder / "hard.001").Close();
    EXPECT_EQ(ReadFile(folder / "source.001"), "");
}

// A symbolic link at the name is replaced itself, never written through, whether what it leads
// to is read now, is there at all, or is a device.
TEST_F(FileStreamTest, CreatingOverALinkReplacesTheLinkItself) {
    const std::string content = PatternBytes(1000);
    WriteFile(folder / "source.001", content);
    std::filesystem::create_symlink(folder / "source.001", folder / "soft.001");
    std::filesystem::create_symlink(folder / "nowhere", folder / "dangling.001");
    std::filesystem::create_symlink("/dev/null", folder / "device.001");
    TFileStream reading = TFileStream::OpenForReading(folder / "source.001");
    for (const char* name : {"soft.001", "dangling.001", "device.001"}) {
        SCOPED_TRACE(name);
        TFileStream created = TFileStream::Create(folder / name);
        created.WriteBuffer("new", 3);
        created.Close();
        EXPECT_FALSE(std::filesystem::is_symlink(folder / name));
        EXPECT_EQ(ReadFile(folder / name), "new");
    }
    EXPECT_EQ(ReadFile(folder / "source.001"), content);
    EXPECT_FALSE(testing::Exists(folder / "nowhere"));
}

TEST_F(FileStreamTest, AFileBeingWrittenCannotBeOpenedForReading) {
    TFileStream writing = TFileStream::Create(folder / "joined.avi");
    EXPECT_EQ(MessageOf([&] { TFileStream::OpenForReading(folder / "joined.avi"); }),
              "Cannot open file \"" + (folder / "joined.avi") + "\". Файл уже используется");
    EXPECT_THROW(TFileStream::Create(folder / "joined.avi"), EFCreateError);
    // Two readers of one file are fine.
    WriteFile(folder / "part", "x");
    TFileStream first = TFileStream::OpenForReading(folder / "part");
    TFileStream second = TFileStream::OpenForReading(folder / "part");
    EXPECT_EQ(second.Size(), 1);
}

TEST_F(FileStreamTest, MovedStreamsKeepTheShareRule) {
    WriteFile(folder / "a", "abc");
    TFileStream outer = TFileStream::OpenForReading(folder / "a");
    {
        TFileStream moved = std::move(outer);
        EXPECT_THROW(TFileStream::Create(folder / "a"), EFCreateError);
    }
    EXPECT_NO_THROW(TFileStream::Create(folder / "a"));
}

TEST_F(FileStreamTest, ShortWritesAreCompleted) {
    struct OneByteAtATime : FaultySystemCalls {
        ssize_t Write(int fd, const void* buffer, std::size_t count) override {
            return FaultySystemCalls::Write(fd, buffer, count > 0 ? 1 : 0);
        }
    } calls;
    skarvel::ScopedSystemCalls scope(calls);
    TFileStream stream = TFileStream::Create(folder / "a");
    stream.WriteBuffer("hello", 5);
    stream.Close();
    EXPECT_EQ(ReadFile(folder / "a"), "hello");
    EXPECT_EQ(calls.writeSizes.size(), 5u);
}

TEST_F(FileStreamTest, FailuresOfReadWriteAndCloseHaveTheirTexts) {
    WriteFile(folder / "a", "abc");
    FaultySystemCalls calls;
    calls.failReadNumber = 1;
    calls.failWriteNumber = 1;
    skarvel::ScopedSystemCalls scope(calls);

    TFileStream reading = TFileStream::OpenForReading(folder / "a");
    char buffer[8];
    EXPECT_EQ(MessageOf([&] { reading.Read(buffer, 3); }),
              "Stream read error: \"" + (folder / "a") + "\". Input/output error");
    EXPECT_EQ(reading.Read(buffer, 8), 3u);  // fewer only at the end

    TFileStream writing = TFileStream::Create(folder / "b");
    EXPECT_EQ(MessageOf([&] { writing.WriteBuffer("x", 1); }),
              "Stream write error: \"" + (folder / "b") + "\". Input/output error");
    calls.diskSpace = 2;
    EXPECT_EQ(MessageOf([&] { writing.WriteBuffer("xyz", 3); }),
              "Stream write error: \"" + (folder / "b") + "\". No space left on device");
    EXPECT_EQ(ReadFile(folder / "b"), "xy");  // as far as it got
}

// A part too large for a FAT32 stick: the text says so.
TEST_F(FileStreamTest, AWriteErrorGivesTheSystemsReason) {
    FaultySystemCalls calls;
    calls.failWriteNumber = 1;
    calls.writeError = EFBIG;
    skarvel::ScopedSystemCalls scope(calls);
    TFileStream writing = TFileStream::Create(folder / "movie.003");
    EXPECT_EQ(MessageOf([&] { writing.WriteBuffer("x", 1); }),
              "Stream write error: \"" + (folder / "movie.003") + "\". File too large");
}

TEST_F(FileStreamTest, AFailedCloseOfAWrittenFileIsAWriteError) {
    FaultySystemCalls calls;
    calls.failCloseNumber = 1;
    skarvel::ScopedSystemCalls scope(calls);
    TFileStream written = TFileStream::Create(folder / "d");
    EXPECT_EQ(MessageOf([&] { written.Close(); }),
              "Stream write error: \"" + (folder / "d") + "\". Input/output error");
    EXPECT_FALSE(written.IsOpen());
    EXPECT_NO_THROW(TFileStream::Create(folder / "d").Close());  // the share table let it go
}

TEST_F(FileStreamTest, AFailedTruncationOverAnExistingFileIsTheCreateError) {
    WriteFile(folder / "old", "keep these bytes");
    FaultySystemCalls calls;
    calls.ftruncateError = EIO;
    skarvel::ScopedSystemCalls scope(calls);
    EXPECT_EQ(MessageOf([&] { TFileStream::Create(folder / "old"); }),
              "Cannot create file \"" + (folder / "old") + "\". Input/output error");
    EXPECT_EQ(ReadFile(folder / "old"), "keep these bytes");
    calls.ftruncateError.reset();
    EXPECT_NO_THROW(TFileStream::Create(folder / "old").Close());  // nothing was left held
}

TEST_F(FileStreamTest, TheNthCreateCanBeRefused) {
    FaultySystemCalls calls;
    calls.failCreateNumber = 2;
    calls.createError = EACCES;
    skarvel::ScopedSystemCalls scope(calls);
    TFileStream::Create(folder / "one").Close();
    EXPECT_EQ(MessageOf([&] { TFileStream::Create(folder / "two"); }),
              "Cannot create file \"" + (folder / "two") + "\". Permission denied");
}

// A lock on the whole file, held by the test on a descriptor of its own: of the open file
// description (as another Skarvel process holds one), or of the process (as a program that
// uses the older fcntl locks holds one).
class HeldLock {
public:
    HeldLock(const std::string& path, int command, short type) : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
        struct flock lock {};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        held_ = fd_ >= 0 && ::fcntl(fd_, command, &lock) == 0;
    }
    ~HeldLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool Held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};

// Another holder's lock refuses what it conflicts with: a writer is refused by any lock, a
// reader by a write lock. The lock is the open file description's, so one held in this very
// process on another open file description refuses too, as a process's own lock never would.
TEST_F(FileStreamTest, ALockOfAnotherHolderRefusesWhatItConflictsWith) {
    const struct {
        const char* row;
        int command;
        short type;
        bool readerRefused;
    } rows[] = {
        {"ReadLockOfAnOpenFile", F_OFD_SETLK, F_RDLCK, false},
        {"WriteLockOfAnOpenFile", F_OFD_SETLK, F_WRLCK, true},
        {"ReadLockOfThisProcess", F_SETLK, F_RDLCK, false},
        {"WriteLockOfThisProcess", F_SETLK, F_WRLCK, true},
    };
    const std::string path = folder / "movie.001";
    const std::string refused = "Файл уже используется";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        WriteFile(path, "held");
        // Taken anew for each: a process's lock goes with any close of the file in it, the
        // refused stream's own too.
        {
            const HeldLock lock(path, row.command, row.type);
            ASSERT_TRUE(lock.Held()) << std::strerror(errno);
            EXPECT_EQ(MessageOf([&] { TFileStream::Create(path).Close(); }),
                      "Cannot create file \"" + path + "\". " + refused);
        }
        EXPECT_EQ(ReadFile(path), "held");
        {
            const HeldLock lock(path, row.command, row.type);
            ASSERT_TRUE(lock.Held()) << std::strerror(errno);
            EXPECT_EQ(MessageOf([&] { TFileStream::OpenForReading(path).Close(); }),
                      row.readerRefused ? "Cannot open file \"" + path + "\". " + refused : "(no error)");
        }
    }
}

TEST(AbsolutePath, ResolvesAgainstTheCurrentDirectoryByText) {
    TempFolder folder;
    testing::ScopedCurrentDirectory inside(folder.Path());
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(AbsolutePath("a.001"), here + "/a.001");
    EXPECT_EQ(AbsolutePath("./x/../a.001"), here + "/a.001");
    EXPECT_EQ(AbsolutePath("/d//e/./f"), "/d/e/f");
    EXPECT_EQ(AbsolutePath("/d/e/"), "/d/e/");
    EXPECT_EQ(AbsolutePath("/../.."), "/");
}

}  // namespace
}  // namespace skarvel
