// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/FlushBehind.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <thread>
#include <mutex>

#include "base/Errors.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/TempFolder.h"

namespace skarvel {
namespace {

using namespace std::chrono_literals;
using testing::FaultySystemCalls;
using testing::TempFolder;
namespace fs = std::filesystem;

// Bounded only so that a failure does not hang the suite.
constexpr auto kPatience = 60s;

// Flushes that tell when they begin and end only once the test lets them, or once `until`
// holds; they fail with EIO when asked to.
class HeldFlushes : public FaultySystemCalls {
public:
    int Fdatasync(int fd) override {
        std::unique_lock lock(mutex_);
        ++begun_;
        changed_.notify_all();
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!released_ && !(until && until()) && std::chrono::steady_clock::now() < deadline) {
            changed_.wait_for(lock, 1ms);
        }
        lock.unlock();
        const int result = failing ? -1 : FaultySystemCalls::Fdatasync(fd);
        if (failing) errno = EIO;
        const int error = errno;
        lock.lock();
        ++ended_;
        changed_.notify_all();
        errno = error;
        return result;
    }

    bool WaitUntilBegun(int count, std::chrono::milliseconds patience = kPatience) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, patience, [&] { return begun_ >= count; });
    }

    bool WaitUntilEnded(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return ended_ >= count; });
    }

    void Release() {
        {
            const std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

    int Begun() {
        const std::lock_guard lock(mutex_);
        return begun_;
    }

    bool failing = false;
    std::function<bool()> until;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int begun_ = 0;
    int ended_ = 0;
    bool released_ = false;
};

// Finishes the flush, letting the window's messages through when there is one.
void Finish(FlushBehind& flush, MessageProcessor* window = nullptr) {
    MessagesWhenDue messages(window);
    flush.Finish(messages);
}

// Counts its turns from any thread; asks to stop when told to.
struct AnsweringWindow : MessageProcessor {
    std::atomic<int> turns{0};
    bool stop = false;
    void ProcessMessages() override { ++turns; }
    bool StopRequested() const override { return stop; }
};

class FlushBehindTest : public ::testing::Test {
protected:
    TempFolder folder;
    HeldFlushes calls;
    ScopedSystemCalls scope{calls};
    TFileStream file = TFileStream::Create(folder / "joined.avi");
};

TEST_F(FlushBehindTest, AFlushBeginsWhileTheCopyGoesOnAndTheLastCoversTheRest) {
    FlushBehind flush(file, FlushBehind::Reach::File);
    flush.Written(FlushBehind::kFlushEvery);
    EXPECT_TRUE(calls.WaitUntilBegun(1));
    flush.Written(FlushBehind::kFlushEvery + 10);
    calls.Release();
    Finish(flush);
    EXPECT_EQ(calls.Begun(), 2);
}

// The next flush is due a whole stretch after the latest one began, not after the first: two
// stretches written while the first flush runs give one flush more, not flushes back to back.
TEST_F(FlushBehindTest, AFlushIsDueAWholeStretchAfterTheLatestOneBegan) {
    FlushBehind flush(file, FlushBehind::Reach::File);
    flush.Written(FlushBehind::kFlushEvery);
    ASSERT_TRUE(calls.WaitUntilBegun(1));
    flush.Written(FlushBehind::kFlushEvery + FlushBehind::kFlushEvery / 2);
    calls.Release();
    ASSERT_TRUE(calls.WaitUntilEnded(1));
    // Half a stretch since the first began: a flush that begins now is one that nothing asked
    // for. A slow machine may only let such a slip pass here, never fail a sound run.
    EXPECT_FALSE(calls.WaitUntilBegun(2, 200ms));
    flush.Written(2 * FlushBehind::kFlushEvery);
    EXPECT_TRUE(calls.WaitUntilBegun(2));
    Finish(flush);
    EXPECT_EQ(calls.Begun(), 3);
}

TEST_F(FlushBehindTest, LessThanAStretchWrittenIsFlushedOnceAtTheEnd) {
    calls.Release();
    FlushBehind flush(file, FlushBehind::Reach::File);
    flush.Written(FlushBehind::kFlushEvery - 1);
    Finish(flush);
    EXPECT_EQ(calls.flushes, (std::vector<std::string>{"fdatasync " + fs::canonical(folder / "joined.avi").string()}));
}

TEST_F(FlushBehindTest, TheWindowAnswersWhileTheLastFlushRuns) {
    AnsweringWindow window;
    calls.until = [&] { return window.turns >= 3; };
    FlushBehind flush(file, FlushBehind::Reach::File);
    Finish(flush, &window);
    EXPECT_GE(window.turns, 3);
}

TEST_F(FlushBehindTest, AStopAskedForDuringTheLastFlushComesOnceItIsDone) {
    calls.Release();
    AnsweringWindow window;
    window.stop = true;
    FlushBehind flush(file, FlushBehind::Reach::File);
    EXPECT_THROW(Finish(flush, &window), OperationStopped);
    EXPECT_EQ(calls.Begun(), 1);
}

TEST_F(FlushBehindTest, AFailedFlushStopsTheCopyAndTheEnd) {
    calls.failing = true;
    calls.Release();
    const std::string expected = "Stream write error: \"" + (folder / "joined.avi") + "\". Input/output error";
    {
        FlushBehind flush(file, FlushBehind::Reach::File);
        flush.Written(FlushBehind::kFlushEvery);
        ASSERT_TRUE(calls.WaitUntilBegun(1));
        // The failure is kept once the flush returns; the copy meets it at its next transfer.
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        bool raised = false;
        while (!raised && std::chrono::steady_clock::now() < deadline) {
            try {
                flush.Written(FlushBehind::kFlushEvery + 1);
                std::this_thread::sleep_for(1ms);
            } catch (const EWriteError& error) {
                EXPECT_EQ(error.Message(), expected);
                raised = true;
            }
        }
        EXPECT_TRUE(raised);
    }
    FlushBehind flush(file, FlushBehind::Reach::File);
    try {
        Finish(flush);
        FAIL() << "no error";
    } catch (const EWriteError& error) {
        EXPECT_EQ(error.Message(), expected);
    }
}

}  // namespace
}  // namespace skarvel
