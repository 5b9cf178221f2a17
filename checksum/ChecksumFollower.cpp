// SPDX-License-Identifier: GPL-3.0-or-later
#include "checksum/ChecksumFollower.h"

#include <stdexcept>

#include "checksum/Crc32.h"
#include "platform/SignalFreeThread.h"

namespace skarvel {

// Sums from kCrc32OfNothing in chunks of chunkSize. The second constructor resumes with a sum
// already taken, reading from offset from_ + summed.
ChecksumFollower::ChecksumFollower(PositionalReader& file, std::size_t chunkSize)
    : file_(file), summer_(kCrc32OfNothing, chunkSize), thread_(StartSignalFreeThread([this] { Run(); })) {}

ChecksumFollower::ChecksumFollower(PositionalReader& file, std::int64_t from, std::uint32_t crc)
    : file_(file), from_(from), summer_(crc), thread_(StartSignalFreeThread([this] { Run(); })) {}

ChecksumFollower::~ChecksumFollower() { Stop(); }

void ChecksumFollower::Advance(std::int64_t readyUpTo) {
    {
        const std::lock_guard lock(mutex_);
        // ready_ only grows: a mark at or below the current one is ignored. The notify comes after
        // the lock is released.
        if (readyUpTo <= ready_) return;
        ready_ = readyUpTo;
    }
    workArrived_.notify_one();
}

void ChecksumFollower::Finish(std::int64_t total, MessagesWhenDue& messages) {
    PublishTotal(total);
    try {
        // If waiting throws, the thread is stopped and joined before the exception goes on. The
        // thread's own error is rethrown only after the join, and sum_ is set only when there was
        // none.
        messages.WaitUntil([this](std::chrono::milliseconds turn) { return DoneWithin(turn); });
    } catch (...) {
        Stop();
        throw;
    }
    Stop();
    if (error_) std::rethrow_exception(error_);
    sum_ = Crc32Digest(summer_.Crc());
}

void ChecksumFollower::PublishTotal(std::int64_t total) {
    {
        const std::lock_guard lock(mutex_);
        if (total < ready_) throw std::invalid_argument("ChecksumFollower: total below the ready bytes");
        total_ = total;
        ready_ = total;
    }
    workArrived_.notify_one();
}

bool ChecksumFollower::DoneWithin(std::chrono::milliseconds turn) {
    std::unique_lock lock(mutex_);
    return workDone_.wait_for(lock, turn, [this] { return done_; });
}

// Every error of the summing is caught here and stored for Finish to rethrow, so none escapes the
// thread.
void ChecksumFollower::Run() noexcept {
    try {
        SumAll();
        MarkDone(nullptr);
    } catch (...) {
        MarkDone(std::current_exception());
    }
}

void ChecksumFollower::SumAll() {
    std::int64_t summed = 0;
    while (const std::optional<std::int64_t> limit = WaitForWork(summed)) {
        // The stop flag is checked between SumChunk calls, so a stop is seen before the next chunk
        // starts.
        while (summed < *limit && !stopping_.load(std::memory_order_relaxed)) {
            summed += summer_.SumChunk(file_, from_ + summed, from_ + *limit);
        }
    }
}

std::optional<std::int64_t> ChecksumFollower::WaitForWork(std::int64_t summed) {
    const auto chunk = static_cast<std::int64_t>(summer_.ChunkSize());
    std::unique_lock lock(mutex_);
    // Without the total, the thread waits for a whole chunk, so that small steps of a copy
    // through a buffer do not turn into as many small reads.
    workArrived_.wait(lock, [&] {
        return stopping_.load() || total_.has_value() || ready_ - summed >= chunk;
    });
    // Ends when stopping, or when everything up to the total is summed; otherwise ready_ becomes
    // the new limit. With 1 MiB chunks and ready_ at 1.5 MiB, the thread sums 1.5 MiB, then waits
    // for 2.5 MiB or the total.
    if (stopping_.load() || (total_.has_value() && summed >= *total_)) return std::nullopt;
    return ready_;
}

void ChecksumFollower::MarkDone(std::exception_ptr error) {
    {
        const std::lock_guard lock(mutex_);
        error_ = std::move(error);
        done_ = true;
    }
    workDone_.notify_all();
}

void ChecksumFollower::Stop() noexcept {
    {
        const std::lock_guard lock(mutex_);
        // Setting the flag under the mutex keeps the waiting thread from testing it just before
        // the store and then sleeping through the notify.
        stopping_.store(true);
    }
    workArrived_.notify_one();
    if (thread_.joinable()) thread_.join();
}

}  // namespace skarvel
