// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/WriteBehind.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/TempFolder.h"

namespace skarvel {
namespace {

using namespace std::chrono_literals;
using testing::TempFolder;
using testing::UnflushedSystemCalls;
namespace fs = std::filesystem;

constexpr std::int64_t kMiB = std::int64_t{1} << 20;

// A window that asks to stop.
struct StoppingWindow : MessageProcessor {
    void ProcessMessages() override {}
    bool StopRequested() const override { return true; }
};

class WriteBehindTest : public ::testing::Test {
protected:
    // What the seam records for a write-back started, or waited for, from `from` to `to`.
    std::string Start(const std::string& name, std::int64_t from, std::int64_t to) const {
        return testing::WriteBackText(SYNC_FILE_RANGE_WRITE, fs::canonical(folder / name).string(), from, to - from);
    }
    std::string Wait(const std::string& name, std::int64_t from, std::int64_t to) const {
        return testing::WriteBackText(SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER,
                                      fs::canonical(folder / name).string(), from, to - from);
    }
    // The waits for `from` to `to` in slices of kWaitSliceBytes, as the copy makes them.
    std::vector<std::string> Waits(const std::string& name, std::int64_t from, std::int64_t to) const {
        std::vector<std::string> waits;
        for (std::int64_t at = from; at < to; at += kWaitSliceBytes) waits.push_back(Wait(name, at, std::min(to, at + kWaitSliceBytes)));
        return waits;
    }

    TempFolder folder;
    UnflushedSystemCalls calls;
    ScopedSystemCalls scope{calls};
    // Started long ago: the rate seen is next to nothing, so the window stays the least one.
    DevicePace pace{DevicePace::Clock::now() - 1h};
    MessagesWhenDue messages{nullptr};
};

std::vector<std::string> operator+(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The write-back of a stretch starts once a batch of it is written, and the copy waits for
// the data more than the pace's window behind it, never for what is nearer.
TEST_F(WriteBehindTest, WriteBackStartsInBatchesAndTheCopyWaitsForWhatIsAWindowBehind) {
    ASSERT_EQ(pace.Window(), 8 * kMiB);
    ASSERT_EQ(kWriteBackBatch, 4 * kMiB);
    TFileStream file = TFileStream::Create(folder / "movie.001");
    WriteBehind behind(file, messages, pace);
    behind.Written(kWriteBackBatch - 1);
    EXPECT_TRUE(calls.writeBacks.empty());
    behind.Written(4 * kMiB);
    behind.Written(6 * kMiB);
    behind.Written(8 * kMiB);
    EXPECT_EQ(calls.writeBacks, (std::vector<std::string>{Start("movie.001", 0, 4 * kMiB), Start("movie.001", 4 * kMiB, 8 * kMiB)}));
    calls.writeBacks.clear();
    behind.Written(13 * kMiB);
    EXPECT_EQ(calls.writeBacks, std::vector<std::string>{Start("movie.001", 8 * kMiB, 13 * kMiB)} + Waits("movie.001", 0, 5 * kMiB));
    EXPECT_EQ(behind.Unsettled(), 8 * kMiB);
}

// The end of a file waits for all of it: what was started, and the rest below a batch that
// never was.
TEST_F(WriteBehindTest, WaitForAllWaitsForEverythingWritten) {
    TFileStream file = TFileStream::Create(folder / "movie.001");
    WriteBehind behind(file, messages, pace);
    behind.Written(5 * kMiB);
    calls.writeBacks.clear();
    behind.WaitForAll();
    EXPECT_EQ(calls.writeBacks, Waits("movie.001", 0, 5 * kMiB));
    EXPECT_EQ(behind.Unsettled(), 0);

    TFileStream small = TFileStream::Create(folder / "movie.002");
    small.WriteBuffer("abc", 3);
    WriteBehind smallBehind(small, messages, pace);
    calls.writeBacks.clear();
    smallBehind.WaitForAll();
    EXPECT_EQ(calls.writeBacks, (std::vector<std::string>{Start("movie.002", 0, 3), Wait("movie.002", 0, 3)}));
}

// A failed write-back is the file's write error; a file system that cannot wait for a range
// leaves it to the flush at the end.
TEST_F(WriteBehindTest, AFailedWriteBackIsTheWriteErrorOfTheFile) {
    TFileStream file = TFileStream::Create(folder / "movie.001");
    WriteBehind behind(file, messages, pace);
    behind.Written(kWriteBackBatch);
    calls.waitForWriteBackError = EINVAL;
    EXPECT_NO_THROW(behind.WaitForAll());
    behind.Written(2 * kWriteBackBatch);
    calls.waitForWriteBackError = EIO;
    try {
        behind.WaitForAll();
        FAIL() << "no error";
    } catch (const EWriteError& error) {
        EXPECT_EQ(error.Message(), "Stream write error: \"" + (folder / "movie.001") + "\". Input/output error");
    }
}

// The waits let the messages through between slices: a stop asked for comes after the first.
TEST_F(WriteBehindTest, AStopAskedForDuringTheWaitComesAfterASlice) {
    StoppingWindow window;
    MessagesWhenDue stopping(&window);
    TFileStream file = TFileStream::Create(folder / "movie.001");
    WriteBehind behind(file, stopping, pace);
    behind.Written(kWriteBackBatch);
    calls.writeBacks.clear();
    EXPECT_THROW(behind.WaitForAll(), OperationStopped);
    EXPECT_EQ(calls.writeBacks, Waits("movie.001", 0, kWaitSliceBytes));
}

class FilesInFlightTest : public WriteBehindTest {
protected:
    // Adds a file of that name whose write-back has been started for `unsettled` bytes, or
    // that holds one byte not yet started when `unsettled` is 0.
    void Add(FilesInFlight& inFlight, const std::string& name, std::int64_t unsettled) {
        auto file = std::make_unique<TFileStream>(TFileStream::Create(folder / name));
        auto behind = std::make_unique<WriteBehind>(*file, messages, pace);
        if (unsettled == 0) file->WriteBuffer("x", 1);
        behind->Written(unsettled);
        ASSERT_EQ(behind->Unsettled(), unsettled);
        calls.writeBacks.clear();
        inFlight.Add(std::move(file), std::move(behind));
    }

    // The calls of the oldest file's end: what was left to start, and the waits.
    std::vector<std::string> Settled(const std::string& name, std::int64_t unsettled) const {
        if (unsettled == 0) return {Start(name, 0, 1), Wait(name, 0, 1)};
        return Waits(name, 0, unsettled);
    }

    // Whether the file is closed: a file still held for writing cannot be read.
    bool Closed(const std::string& name) const {
        try {
            TFileStream::OpenForReading(folder / name);
            return true;
        } catch (const EFOpenError&) {
            return false;
        }
    }
};

// Files go on being written back while the next ones are written; the oldest is waited for
// and closed once those behind it hold more than the pace's window not yet written back.
TEST_F(FilesInFlightTest, TheOldestIsClosedOnceMoreThanTheWindowIsInFlight) {
    FilesInFlight inFlight(pace);
    Add(inFlight, "movie.001", 4 * kMiB);
    Add(inFlight, "movie.002", 4 * kMiB);  // the window's 8 MiB exactly
    EXPECT_TRUE(calls.writeBacks.empty());
    EXPECT_FALSE(Closed("movie.001"));
    Add(inFlight, "movie.003", 4 * kMiB);
    EXPECT_EQ(calls.writeBacks, Settled("movie.001", 4 * kMiB));
    EXPECT_TRUE(Closed("movie.001"));
    EXPECT_FALSE(Closed("movie.002"));

    calls.writeBacks.clear();
    inFlight.WaitForAll();
    EXPECT_EQ(calls.writeBacks, Settled("movie.002", 4 * kMiB) + Settled("movie.003", 4 * kMiB));
    EXPECT_TRUE(Closed("movie.002"));
    EXPECT_TRUE(Closed("movie.003"));
}

// Many small files cost no wait each, up to kMostFilesInFlight of them.
TEST_F(FilesInFlightTest, TheOldestIsClosedOnceMoreThanTheMostFilesAreInFlight) {
    FilesInFlight inFlight(pace);
    const auto name = [](std::size_t k) { return "part." + std::to_string(k); };
    for (std::size_t k = 1; k <= FilesInFlight::kMostFilesInFlight; ++k) Add(inFlight, name(k), 0);
    EXPECT_TRUE(calls.writeBacks.empty());
    EXPECT_FALSE(Closed(name(1)));
    Add(inFlight, name(FilesInFlight::kMostFilesInFlight + 1), 0);
    EXPECT_EQ(calls.writeBacks, Settled(name(1), 0));
    EXPECT_TRUE(Closed(name(1)));
    EXPECT_FALSE(Closed(name(2)));
}

// A close is where a file system may report the last bytes lost.
TEST_F(FilesInFlightTest, AFailedCloseIsTheWriteErrorOfThatFile) {
    calls.failCloseOfCreateNumber = 1;
    FilesInFlight inFlight(pace);
    Add(inFlight, "movie.001", 0);
    try {
        inFlight.WaitForAll();
        FAIL() << "no error";
    } catch (const EWriteError& error) {
        EXPECT_EQ(error.Message(), "Stream write error: \"" + (folder / "movie.001") + "\". Input/output error");
    }
}

}  // namespace
}  // namespace skarvel
