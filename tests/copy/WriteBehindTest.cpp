// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/WriteBehind.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TimedWindow.h"

namespace skarvel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::TempFolder;
using testing::TimedWindow;
namespace fs = std::filesystem;

constexpr std::int64_t kMiB = std::int64_t{1} << 20;
constexpr unsigned int kWriteAndWait =
    SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
// Bounded only so that a failure does not hang the suite.
constexpr auto kPatience = 60s;

// Write-backs that end only once the test lets them, or a while after they began; the seam
// records them, and the flushes, as it always does.
class HeldWriteBacks : public testing::UnflushedSystemCalls {
public:
    int SyncFileRange(int fd, off_t offset, off_t length, unsigned int flags) override {
        std::unique_lock lock(mutex_);
        const auto until = Clock::now() + (holdFor ? *holdFor : kPatience);
        changed_.wait_until(lock, until, [&] { return !held; });
        lock.unlock();
        return UnflushedSystemCalls::SyncFileRange(fd, offset, length, flags);
    }

    void Hold() {
        const std::lock_guard lock(mutex_);
        held = true;
    }
    void Release() {
        {
            const std::lock_guard lock(mutex_);
            held = false;
        }
        changed_.notify_all();
    }

    bool held = false;
    std::optional<std::chrono::milliseconds> holdFor;  // a slow device: each ends after this

private:
    std::mutex mutex_;
    std::condition_variable changed_;
};

class WriteBehindTest : public ::testing::Test {
protected:
    std::string Range(const std::string& name, std::int64_t from, std::int64_t to) const {
        return testing::WriteBackText(kWriteAndWait, fs::canonical(folder / name).string(), from, to - from);
    }
    // The write-backs recorded, in the order of their offsets: two threads may make them in
    // either order.
    std::vector<std::string> WriteBacks() {
        std::vector<std::string> sorted = calls.writeBacks;
        std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
            return std::stoll(a.substr(a.rfind(' ') + 1)) < std::stoll(b.substr(b.rfind(' ') + 1));
        });
        return sorted;
    }

    TempFolder folder;
    HeldWriteBacks calls;
    ScopedSystemCalls scope{calls};
    // Started long ago: the rate seen is next to nothing, so the window stays the least one.
    DevicePace pace{DevicePace::Clock::now() - 1h};
    MessagesWhenDue unattended{nullptr};
    WriteBackQueue queue;
};

// The write-back of a stretch is asked for once a batch of it is written; the end asks for the
// rest below a batch, and once all of it is on the device the file is flushed, when asked.
TEST_F(WriteBehindTest, WriteBackGoesInBatchesAndTheEndTakesTheRestAndTheFlush) {
    ASSERT_EQ(pace.Window(), 8 * kMiB);
    ASSERT_EQ(kWriteBackBatch, 4 * kMiB);
    TFileStream file = TFileStream::Create(folder / "movie.001");
    file.WriteBuffer("abc", 3);
    WriteBehind behind(file, queue, unattended, pace);
    behind.Written(kWriteBackBatch - 1);
    behind.Written(4 * kMiB);
    behind.Written(6 * kMiB);
    behind.Written(8 * kMiB + 3);
    behind.Finish(true);
    behind.WaitUntilDone();
    EXPECT_EQ(WriteBacks(), (std::vector<std::string>{Range("movie.001", 0, 4 * kMiB),
                                                      Range("movie.001", 4 * kMiB, 8 * kMiB + 3)}));
    EXPECT_EQ(behind.Unsettled(), 0);
    EXPECT_EQ(calls.flushes, std::vector<std::string>{"fdatasync " + fs::canonical(folder / "movie.001").string()});

    TFileStream small = TFileStream::Create(folder / "movie.002");
    small.WriteBuffer("abc", 3);
    WriteBehind smallBehind(small, queue, unattended, pace);
    calls.writeBacks.clear();
    smallBehind.Finish(false);
    smallBehind.WaitUntilDone();
    EXPECT_EQ(calls.writeBacks, std::vector<std::string>{Range("movie.002", 0, 3)});
    EXPECT_EQ(calls.flushes.size(), 1u) << "no flush asked";
}

// The copy goes on while up to the pace's window is not yet on the device, and waits only
// beyond it, until it is back within.
TEST_F(WriteBehindTest, TheCopyWaitsOnlyForWhatIsMoreThanAWindowBehind) {
    TFileStream file = TFileStream::Create(folder / "movie.001");
    WriteBehind behind(file, queue, unattended, pace);
    calls.Hold();
    behind.Written(4 * kMiB);
    behind.Written(8 * kMiB);  // the window's 8 MiB exactly: no wait
    EXPECT_EQ(behind.Unsettled(), 8 * kMiB);
    TimedWindow window;
    window.onTurn = [&] { calls.Release(); };
    MessagesWhenDue answering(&window);
    WriteBehind waiting(file, queue, answering, pace);
    waiting.Written(4 * kMiB);
    waiting.Written(8 * kMiB);
    waiting.Written(13 * kMiB);
    EXPECT_LE(waiting.Unsettled(), 8 * kMiB);
    EXPECT_FALSE(window.turns.empty()) << "it waited without letting the messages through";
    for (WriteBehind* each : {&behind, &waiting}) {
        each->Finish(false);
        each->WaitUntilDone();
    }
}

// A device that takes seconds for one write-back never holds the window: its messages pass
// every 40 ms, and a stop asked for is taken at the next turn (the bounds leave room for a
// loaded machine, well under what a user notices).
TEST_F(WriteBehindTest, ASlowDeviceNeverHoldsTheWindow) {
    calls.holdFor = 1200ms;
    calls.Hold();
    TFileStream file = TFileStream::Create(folder / "movie.001");
    TimedWindow window;
    MessagesWhenDue answering(&window);
    WriteBehind behind(file, queue, answering, pace);
    const auto start = Clock::now();
    behind.Written(4 * kMiB);
    behind.Written(8 * kMiB);
    behind.Written(12 * kMiB);  // beyond the window: waits for the first stretch
    behind.Finish(true);
    behind.WaitUntilDone();
    const auto end = Clock::now();
    EXPECT_GE(end - start, 1100ms) << "the device was not that slow";
    EXPECT_LE(window.LongestGap(start, end), 200ms);

    TFileStream next = TFileStream::Create(folder / "movie.002");
    {
        // A queue of its own, gone before the file closes: its calls use the file until then.
        WriteBackQueue own;
        WriteBehind stopped(next, own, answering, pace);
        window.turns.clear();
        const auto asked = Clock::now() + 200ms;
        window.onTurn = [&] { window.stop = Clock::now() >= asked; };
        stopped.Written(4 * kMiB);
        stopped.Written(8 * kMiB);
        EXPECT_THROW(stopped.Written(12 * kMiB), OperationStopped);
        EXPECT_LE(Clock::now() - asked, 200ms);
    }
}

// A failed write-back or flush is the file's write error; a file system that cannot write back
// a range leaves it to the flush at the end.
TEST_F(WriteBehindTest, AFailedWriteBackIsTheWriteErrorOfTheFile) {
    TFileStream file = TFileStream::Create(folder / "movie.001");
    calls.waitForWriteBackError = EINVAL;
    {
        WriteBehind behind(file, queue, unattended, pace);
        behind.Written(kWriteBackBatch);
        behind.Finish(false);
        EXPECT_NO_THROW(behind.WaitUntilDone());
    }
    calls.waitForWriteBackError = EIO;
    WriteBehind behind(file, queue, unattended, pace);
    // The wait runs on the queue's thread: its failure comes with whichever call follows it.
    try {
        behind.Written(kWriteBackBatch);
        behind.Finish(false);
        behind.WaitUntilDone();
        FAIL() << "no error";
    } catch (const EWriteError& error) {
        EXPECT_EQ(error.Message(), "Stream write error: \"" + (folder / "movie.001") + "\". Input/output error");
    }
}

class FilesInFlightTest : public WriteBehindTest {
protected:
    // Adds a file of that name, finished, with `unsettled` bytes written or one byte when 0.
    void Add(FilesInFlight& inFlight, const std::string& name, std::int64_t unsettled) {
        auto file = std::make_unique<TFileStream>(TFileStream::Create(folder / name));
        auto behind = std::make_unique<WriteBehind>(*file, queue, unattended, pace);
        if (unsettled == 0) file->WriteBuffer("x", 1);
        behind->Written(unsettled);
        behind->Finish(false);
        inFlight.Add(std::move(file), std::move(behind));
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
// and closed once those in flight hold more than the pace's window not yet written back.
TEST_F(FilesInFlightTest, TheOldestIsWaitedForOnceMoreThanTheWindowIsInFlight) {
    FilesInFlight inFlight(pace, unattended);
    calls.Hold();
    Add(inFlight, "movie.001", 4 * kMiB);
    Add(inFlight, "movie.002", 4 * kMiB);  // the window's 8 MiB exactly
    EXPECT_FALSE(Closed("movie.001"));
    std::thread release([&] {
        std::this_thread::sleep_for(100ms);
        calls.Release();
    });
    Add(inFlight, "movie.003", 4 * kMiB);
    release.join();
    EXPECT_TRUE(Closed("movie.001"));
    inFlight.WaitForAll();
    EXPECT_TRUE(Closed("movie.002"));
    EXPECT_TRUE(Closed("movie.003"));
}

// Many small files cost no wait each, up to kMostFilesInFlight of them: those done are closed
// as they are found done, and beyond that many the oldest is waited for.
TEST_F(FilesInFlightTest, TheOldestIsWaitedForOnceMoreThanTheMostFilesAreInFlight) {
    FilesInFlight inFlight(pace, unattended);
    const auto name = [](std::size_t k) { return "part." + std::to_string(k); };
    calls.Hold();
    for (std::size_t k = 1; k <= FilesInFlight::kMostFilesInFlight; ++k) Add(inFlight, name(k), 0);
    EXPECT_FALSE(Closed(name(1)));
    calls.Release();
    Add(inFlight, name(FilesInFlight::kMostFilesInFlight + 1), 0);
    std::size_t open = 0;
    for (std::size_t k = 1; k <= FilesInFlight::kMostFilesInFlight + 1; ++k) open += Closed(name(k)) ? 0 : 1;
    EXPECT_LE(open, FilesInFlight::kMostFilesInFlight);
    inFlight.WaitForAll();
    EXPECT_TRUE(Closed(name(FilesInFlight::kMostFilesInFlight + 1)));
}

// A close is where a file system may report the last bytes lost.
TEST_F(FilesInFlightTest, AFailedCloseIsTheWriteErrorOfThatFile) {
    calls.failCloseOfCreateNumber = 1;
    FilesInFlight inFlight(pace, unattended);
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
