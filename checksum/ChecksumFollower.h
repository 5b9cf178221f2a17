// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The CRC-32 of a file's bytes [0, total), summed on a thread of its own just behind a copy.
// The copy stays in the kernel; as it advances, its owner publishes how far the file is
// ready, and the thread reads up to there with positional reads (its pages are still in the
// page cache) and sums them on the second core. The copy's file position is never moved.
//
// Memory: one buffer of kChecksumChunkSize bytes. Reading and summing alternate on the one
// thread, and a chunk that size is still in the L2 cache when it is summed; a second buffer
// would only pay if a third thread read while this one summed, and there are two cores.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "checksum/Digest.h"
#include "checksum/FileCrc32.h"
#include "copy/CopyFollower.h"
#include "platform/PositionalReader.h"

namespace skarvel {

class ChecksumFollower final : public CopyFollower {
public:
    // Starts the thread; it reads nothing before the first Advance. `file` must outlive this.
    explicit ChecksumFollower(PositionalReader& file, std::size_t chunkSize = kChecksumChunkSize);
    // The same for the bytes from `from` on, their sum going on from `crc`, that of the bytes
    // before them (a joined file that kept what an earlier join wrote): the counts below are
    // then counted from `from`.
    ChecksumFollower(PositionalReader& file, std::int64_t from, std::uint32_t crc);
    // Stops and joins the thread without reporting, also while it waits for more bytes.
    ~ChecksumFollower() override;
    ChecksumFollower(const ChecksumFollower&) = delete;
    ChecksumFollower& operator=(const ChecksumFollower&) = delete;

    // Bytes below `readyUpTo` may be read now. Only ever grows (a smaller value changes
    // nothing) and never beyond the total later given to Finish. Takes a lock and wakes the
    // thread: cheap next to a copy call of a MiB or more.
    void Advance(std::int64_t readyUpTo);

    // Waits until every byte below `total` is summed, with the messages let through; a stop
    // asked for meanwhile stops and joins the thread and raises OperationStopped. The thread's
    // own error (a failed read, a file shorter than `total`: "Stream read error") is raised
    // here. Called once; the sum is then Sum().
    void Finish(std::int64_t total, MessagesWhenDue& messages) override;
    const Digest& Sum() const { return sum_; }

    // As a follower of a copy run: the bytes the run has copied are ready in the file.
    void Copied(const CopyStep& step) override { Advance(step.done); }

private:
    void PublishTotal(std::int64_t total);
    // True once the thread has ended, false when `turn` passed first.
    bool DoneWithin(std::chrono::milliseconds turn);
    void Run() noexcept;
    void SumAll();
    // Waits for a chunk's worth of ready bytes, the total, or the stop; returns how far the
    // thread may read now, or nothing when it is to stop or everything is summed.
    std::optional<std::int64_t> WaitForWork(std::int64_t summed);
    // Tells Finish the thread has ended, with its error or none.
    void MarkDone(std::exception_ptr error);
    void Stop() noexcept;

    PositionalReader& file_;
    std::int64_t from_ = 0;
    ChunkSummer summer_;

    std::mutex mutex_;
    std::condition_variable workArrived_;  // the thread waits for bytes, the total or the stop
    std::condition_variable workDone_;     // Finish waits for the thread
    std::int64_t ready_ = 0;
    std::optional<std::int64_t> total_;
    bool done_ = false;
    std::exception_ptr error_;
    Digest sum_;
    // Also read between chunks without the lock, so that a stop is seen within one chunk.
    std::atomic<bool> stopping_{false};

    std::thread thread_;  // last: it starts once everything above exists
};

}  // namespace skarvel
