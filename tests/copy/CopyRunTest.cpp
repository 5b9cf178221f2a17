// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/CopyRun.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>

#include "base/Errors.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TimedWindow.h"

namespace skarvel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::PatternBytes;
using testing::ReadFile;
using testing::TempFolder;
using testing::TimedWindow;
using testing::WriteFile;

constexpr std::int64_t kMiB = std::int64_t{1} << 20;
// Bounded only so that a failure does not hang the suite.
constexpr auto kPatience = 60s;

// A kernel that holds what the test chooses: the first in-kernel copy (a writer throttled
// behind a slow device), or every write-back, until the test releases it.
class HeldCalls : public testing::UnflushedSystemCalls {
public:
    bool holdFirstCopy = false;
    bool holdWriteBacks = false;

    ssize_t CopyFileRange(int in, int out, std::size_t count) override {
        WaitWhile([&] { return holdFirstCopy && copies_++ == 0; });
        return UnflushedSystemCalls::CopyFileRange(in, out, count);
    }
    int SyncFileRange(int fd, off_t offset, off_t length, unsigned int flags) override {
        WaitWhile([&] { return holdWriteBacks; });
        return UnflushedSystemCalls::SyncFileRange(fd, offset, length, flags);
    }
    void Release() {
        {
            const std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

private:
    template <typename Held>
    void WaitWhile(Held held) {
        std::unique_lock lock(mutex_);
        if (!held()) return;
        changed_.wait_for(lock, kPatience, [&] { return released_; });
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    int copies_ = 0;
    bool released_ = false;
};

std::int64_t SizeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_size : -1;
}

class CopyRunTest : public ::testing::Test {
protected:
    void SetUp() override { WriteFile(folder / "movie.avi", PatternBytes(4 * kMiB)); }

    TempFolder folder;
    HeldCalls calls;
    ScopedSystemCalls scope{calls};
    TimedWindow window;
};

// A transfer the kernel holds for a second holds only the copy's thread: the window's
// messages go on every 40 ms meanwhile (the bound leaves room for a loaded machine, well under
// what a user notices), and the copy then ends whole.
TEST_F(CopyRunTest, ATransferHeldBySlowDeviceNeverHoldsTheWindow) {
    calls.holdFirstCopy = true;
    const auto start = Clock::now();
    window.onTurn = [&] {
        if (Clock::now() - start >= 1s) calls.Release();
    };
    TFileStream source = TFileStream::OpenForReading(folder / "movie.avi");
    TFileStream target = TFileStream::Create(folder / "movie.001");
    CopyRun run(window);
    run.Copy(source, target, source.Size());
    run.Finish();
    const auto end = Clock::now();
    EXPECT_GE(end - start, 1s);
    EXPECT_LE(window.LongestGap(start, end), 200ms);
    EXPECT_EQ(run.Done(), 4 * kMiB);
    EXPECT_EQ(target.Position(), 4 * kMiB);
    EXPECT_EQ(ReadFile(folder / "movie.001"), ReadFile(folder / "movie.avi"));
}

// A stop asked for during a held transfer is raised once that transfer has ended, with the
// window answering until then: the streams are the caller's again, and what was moved stays.
TEST_F(CopyRunTest, AStopWaitsForTheTransferUnderWayThenRaises) {
    calls.holdFirstCopy = true;
    const auto start = Clock::now();
    window.onTurn = [&] {
        window.stop = true;
        if (Clock::now() - start >= 500ms) calls.Release();
    };
    TFileStream source = TFileStream::OpenForReading(folder / "movie.avi");
    TFileStream target = TFileStream::Create(folder / "movie.001");
    CopyRun run(window);
    EXPECT_THROW(run.Copy(source, target, source.Size()), OperationStopped);
    EXPECT_GE(Clock::now() - start, 500ms);
    EXPECT_LE(window.LongestGap(start, Clock::now()), 200ms);
    EXPECT_GT(target.Position(), 0) << "the transfer under way was not ended";
    EXPECT_LT(target.Position(), 4 * kMiB) << "the copy went on after the stop";
    EXPECT_EQ(source.Position(), target.Position());
    EXPECT_EQ(SizeOf(folder / "movie.001"), target.Position());
}

// While the device has not written back a window's worth (8 MiB here, nothing yet settled),
// the copy waits; once it catches up, the copy goes on to the end.
TEST_F(CopyRunTest, TheCopyIsHeldBackWhileTheDeviceFallsBehind) {
    WriteFile(folder / "movie.avi", PatternBytes(40 * kMiB));
    calls.holdWriteBacks = true;
    std::int64_t heldAt = -1;
    window.onTurn = [&] {
        if (window.turns.size() < 15) return;
        if (heldAt < 0) heldAt = SizeOf(folder / "movie.001");
        calls.Release();
    };
    TFileStream source = TFileStream::OpenForReading(folder / "movie.avi");
    TFileStream target = TFileStream::Create(folder / "movie.001");
    CopyRun run(window);
    run.Copy(source, target, source.Size());
    run.Finish();
    // The window, a batch of write-back and a transfer of 8 MiB at most may be under way, and
    // one more where the caller, on a busy machine, saw the last one late.
    EXPECT_GE(heldAt, 8 * kMiB);
    EXPECT_LE(heldAt, 32 * kMiB);
    EXPECT_EQ(ReadFile(folder / "movie.001"), ReadFile(folder / "movie.avi"));
}

// What fails on the copy's thread, and what a follower raises, reach the caller as they are.
TEST_F(CopyRunTest, FailuresReachTheCallerAsRaised) {
    TFileStream source = TFileStream::OpenForReading(folder / "movie.avi");
    TFileStream target = TFileStream::Create(folder / "movie.001");
    {
        CopyRun run(window);
        try {
            run.Copy(source, target, 5 * kMiB);
            FAIL() << "a source shorter than the copy was not refused";
        } catch (const EReadError& error) {
            EXPECT_EQ(std::string(error.what()), "Stream read error: \"" + folder / "movie.avi" + "\". Unexpected end of file");
        }
        EXPECT_EQ(run.Done(), 4 * kMiB) << "what was copied before the end was not followed";
    }
    TFileStream again = TFileStream::OpenForReading(folder / "movie.avi");
    TFileStream other = TFileStream::Create(folder / "movie.002");
    CopyRun run(window);
    StepWatcher failing([](const CopyStep&) { throw std::runtime_error("the follower failed"); });
    run.Follow(failing);
    EXPECT_THROW(run.Copy(again, other, again.Size()), std::runtime_error);
    EXPECT_EQ(again.Position(), other.Position());
}

}  // namespace
}  // namespace skarvel
