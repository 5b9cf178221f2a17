// SPDX-License-Identifier: GPL-3.0-or-later
#include "checksum/ChecksumFollower.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "checksum/Crc32.h"
#include "base/Errors.h"
#include "tests/support/DescriptorReader.h"
#include "tests/support/TempFolder.h"

namespace skarvel {
namespace {

using namespace std::chrono_literals;
using testing::Descriptor;
using testing::DescriptorReader;
using testing::PatternBytes;
using testing::ReadFile;
using testing::TempFolder;

// Small chunks, so that a few hundred KB make many of them.
constexpr std::size_t kSmallChunk = 4096;
constexpr std::int64_t kPebibyte = std::int64_t{1} << 50;

Digest Crc32Of(std::string_view bytes) { return Crc32Digest(Crc32(kCrc32OfNothing, bytes.data(), bytes.size())); }

// The window as the wait sees it: each turn it lets through calls `turn`, and it may ask to stop.
struct Turns : MessageProcessor {
    std::function<void()> turn;
    bool stop = false;
    void ProcessMessages() override {
        if (turn) turn();
    }
    bool StopRequested() const override { return stop; }
};

// Finishes with nobody to keep answering.
Digest Finished(ChecksumFollower& follower, std::int64_t total) {
    MessagesWhenDue unattended(nullptr);
    follower.Finish(total, unattended);
    return follower.Sum();
}

// Zeros up to `size`, nothing kept: a file far too large to be read in a test's time, so a
// test that ends shows that the reading stopped. It can hold its readers at a gate, fail
// from a chosen offset, and notes what the reading thread is like.
class ZeroReader : public PositionalReader {
public:
    explicit ZeroReader(std::int64_t size) : size_(size) {}

    std::int64_t failFrom = -1;  // reads reaching this offset fail
    std::atomic<int> readsInProgress{0};
    std::atomic<int> reads{0};
    std::atomic<bool> asynchronousSignalsBlocked{false};

    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override {
        ++readsInProgress;
        NoteSignalMask();
        WaitAtGate();
        ++reads;
        --readsInProgress;
        if (failFrom >= 0 && offset + static_cast<std::int64_t>(count) > failFrom) {
            throw EReadError(Name(), "Input/output error");
        }
        const auto got = static_cast<std::size_t>(std::clamp<std::int64_t>(size_ - offset, 0, static_cast<std::int64_t>(count)));
        std::memset(buffer, 0, got);
        return got;
    }

    std::string Name() const override { return "/gated"; }

    void CloseGate() {
        const std::lock_guard lock(mutex_);
        gateOpen_ = false;
    }
    void OpenGate() {
        {
            const std::lock_guard lock(mutex_);
            gateOpen_ = true;
        }
        gateOpened_.notify_all();
    }

private:
    void WaitAtGate() {
        std::unique_lock lock(mutex_);
        gateOpened_.wait(lock, [this] { return gateOpen_; });
    }

    void NoteSignalMask() {
        sigset_t mask;
        pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        asynchronousSignalsBlocked = sigismember(&mask, SIGINT) == 1 && sigismember(&mask, SIGTERM) == 1 &&
                                     sigismember(&mask, SIGHUP) == 1;
    }

    std::int64_t size_;
    std::mutex mutex_;
    std::condition_variable gateOpened_;
    bool gateOpen_ = true;
};

// The file is written through the very descriptor that the follower reads with pread, as a
// copy writes its target: were the follower to move the offset, the pieces would land wrong.
TEST(ChecksumFollowerTest, FollowsAFileWrittenInPieces) {
    TempFolder folder;
    const std::string content = PatternBytes(300000);
    const Descriptor file(::open((folder / "file").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    DescriptorReader reader(file.Get());
    ChecksumFollower follower(reader, kSmallChunk);

    std::size_t written = 0;
    for (const std::size_t piece : {1, 4095, 4096, 4097, 10000, 65536, 3, 100000, 50000}) {
        ASSERT_EQ(::write(file.Get(), content.data() + written, piece), static_cast<ssize_t>(piece));
        written += piece;
        follower.Advance(static_cast<std::int64_t>(written));
    }
    const std::size_t rest = content.size() - written;
    ASSERT_EQ(::write(file.Get(), content.data() + written, rest), static_cast<ssize_t>(rest));

    EXPECT_EQ(Finished(follower, static_cast<std::int64_t>(content.size())), Crc32Of(content));
    EXPECT_EQ(ReadFile(folder / "file"), content);
}

TEST(ChecksumFollowerTest, FinishLetsTheMessagesThroughUntilTheLastByteIsSummed) {
    ZeroReader reader(1 << 20);
    reader.CloseGate();
    ChecksumFollower follower(reader, kSmallChunk);
    int calls = 0;
    Turns window;
    window.turn = [&] {
        if (++calls == 3) reader.OpenGate();
    };
    MessagesWhenDue messages(&window);
    follower.Finish(1 << 20, messages);
    EXPECT_EQ(follower.Sum(), Crc32Of(std::string(1 << 20, '\0')));
    EXPECT_GE(calls, 3);
}

TEST(ChecksumFollowerTest, AStopWhileFinishingStopsTheReading) {
    ZeroReader reader(kPebibyte);
    ChecksumFollower follower(reader, kSmallChunk);
    Turns window;
    window.turn = [&] { window.stop = true; };
    MessagesWhenDue messages(&window);
    EXPECT_THROW(follower.Finish(kPebibyte, messages), OperationStopped);
    EXPECT_EQ(reader.readsInProgress, 0);
}

TEST(ChecksumFollowerTest, ReadErrorSurfacesFromFinish) {
    ZeroReader reader(1 << 20);
    reader.failFrom = 100000;
    ChecksumFollower follower(reader, kSmallChunk);
    follower.Advance(1 << 20);
    EXPECT_THROW(Finished(follower, 1 << 20), EReadError);
}

TEST(ChecksumFollowerTest, FileShorterThanTheTotalRaisesReadError) {
    ZeroReader reader(100000);
    ChecksumFollower follower(reader, kSmallChunk);
    EXPECT_THROW(Finished(follower, 100001), EReadError);
}

TEST(ChecksumFollowerTest, DestructionStopsAThreadThatWaitsForBytes) {
    ZeroReader reader(1 << 20);
    {
        ChecksumFollower follower(reader, kSmallChunk);
        follower.Advance(10 * kSmallChunk + 5);
    }
    EXPECT_EQ(reader.readsInProgress, 0);
}

TEST(ChecksumFollowerTest, DestructionStopsAThreadThatReads) {
    ZeroReader reader(kPebibyte);
    {
        ChecksumFollower follower(reader, kSmallChunk);
        follower.Advance(kPebibyte);
    }
    EXPECT_EQ(reader.readsInProgress, 0);
}

TEST(ChecksumFollowerTest, ReadingThreadGetsNoAsynchronousSignal) {
    ZeroReader reader(kSmallChunk);
    ChecksumFollower follower(reader, kSmallChunk);
    Finished(follower, kSmallChunk);
    EXPECT_TRUE(reader.asynchronousSignalsBlocked);
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    EXPECT_EQ(sigismember(&mask, SIGINT), 0) << "the caller's mask is left as it was";
}

}  // namespace
}  // namespace skarvel
