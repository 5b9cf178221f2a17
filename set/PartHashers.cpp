// SPDX-License-Identifier: GPL-3.0-or-later
#include "set/PartHashers.h"

#include <algorithm>

#include "base/Errors.h"
#include "platform/SignalFreeThread.h"

namespace skarvel {
namespace {

// Upper bound on the default pool size: with `threads` 0 the pool takes the reported cores, at
// least one and at most this many.
constexpr unsigned kMostHashThreads = 8;

}  // namespace

PartHashers::PartHashers(PositionalReader& file, std::uint64_t sliceSize, unsigned threads, Piece piece)
    : file_(file), sliceSize_(sliceSize), piece_(std::move(piece)) {
    // hardware_concurrency may report 0 when the count is unknown, and the clamp turns that into
    // one thread; 16 cores give 8 threads, 4 cores give 4.
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMostHashThreads);
    // Every thread waits on work_ right away and runs Run until the destructor sets stopping_ or
    // any part fails.
    for (unsigned t = 0; t < threads; ++t) threads_.push_back(StartSignalFreeThread([this] { Run(); }));
}

PartHashers::~PartHashers() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        // The atomic copy lets a thread in the middle of reading see the stop between chunks
        // without the lock; it is set together with stopping_ so a thread woken by work_ sees
        // both.
        stopRead_.store(true);
    }
    work_.notify_all();
    // The threads are joined before any member is destroyed, so none runs on freed state; a
    // failure still held in failure_ is dropped here.
    for (std::thread& thread : threads_) thread.join();
}

std::size_t PartHashers::Add(std::uint64_t offset, std::uint64_t length, std::string name) {
    std::size_t index;
    {
        const std::lock_guard lock(mutex_);
        // Each Part sits behind a unique_ptr so the pointer Hash takes stays valid while later
        // Adds grow the vector.
        auto part = std::make_unique<Part>();
        part->offset = offset;
        part->length = length;
        part->name = std::move(name);
        parts_.push_back(std::move(part));
        index = parts_.size() - 1;
    }
    // A waiting thread may now find a part at next_; a zero-length part is taken without any
    // Ready.
    work_.notify_all();
    return index;
}

void PartHashers::Ready(std::uint64_t upTo) {
    {
        const std::lock_guard lock(mutex_);
        // Smaller or equal values are ignored, so ready_ never moves back and no hasher waits
        // again on bytes it was already given.
        if (upTo <= ready_) return;
        ready_ = upTo;
    }
    work_.notify_all();
}

bool PartHashers::DoneWithin(std::chrono::milliseconds turn) {
    {
        std::unique_lock lock(mutex_);
        // A failure also ends the wait, so the caller is not held for the whole turn; with no
        // parts added, all_of is true and the wait returns at once.
        done_.wait_for(lock, turn, [&] {
            return failure_ || std::all_of(parts_.begin(), parts_.end(), [](const auto& p) { return p->done; });
        });
    }
    // Rethrows the first failure of any thread, even when every part asked about is done.
    RaiseFailure();
    const std::lock_guard lock(mutex_);
    return std::all_of(parts_.begin(), parts_.end(), [](const auto& p) { return p->done; });
}

bool PartHashers::PartDoneWithin(std::size_t part, std::chrono::milliseconds turn) {
    {
        std::unique_lock lock(mutex_);
        // at() throws std::out_of_range for an index that Add never gave.
        done_.wait_for(lock, turn, [&] { return failure_ || parts_.at(part)->done; });
    }
    RaiseFailure();
    const std::lock_guard lock(mutex_);
    return parts_.at(part)->done;
}

const par2::InputFile& PartHashers::Sums(std::size_t part) const {
    const std::lock_guard lock(mutex_);
    return parts_.at(part)->sums;
}

void PartHashers::RaiseFailure() {
    std::exception_ptr failure;
    {
        const std::lock_guard lock(mutex_);
        failure = failure_;
    }
    // The failure is copied under the lock and rethrown outside it, so the mutex is never held
    // while the exception propagates.
    if (failure) std::rethrow_exception(failure);
}

void PartHashers::Run() noexcept {
    std::vector<std::uint8_t> buffer;
    for (;;) {
        std::size_t index;
        {
            std::unique_lock lock(mutex_);
            // The next part, once the copy has reached it: the parts are taken in order.
            work_.wait(lock, [&] {
                // The part at next_ is taken once the copy has passed its first byte, or at once
                // when it is empty since it has no byte to wait for; taking strictly by next_
                // starts the parts in file order.
                return stopping_ || failure_ ||
                       (next_ < parts_.size() && (parts_[next_]->offset < ready_ || parts_[next_]->length == 0));
            });
            if (stopping_ || failure_) return;
            index = next_++;
            parts_[index]->taken = true;
        }
        try {
            // One buffer per thread, allocated on its first part and reused for the rest.
            if (buffer.empty()) buffer.resize(kHashChunk);
            Hash(index, buffer);
        } catch (...) {
            {
                const std::lock_guard lock(mutex_);
                // Only the first exception is kept; later ones from other threads are dropped.
                if (!failure_) failure_ = std::current_exception();
            }
            // Waiters are woken to raise the failure; the other threads are woken to leave.
            done_.notify_all();
            work_.notify_all();
            return;
        }
    }
}

void PartHashers::Hash(std::size_t index, std::vector<std::uint8_t>& buffer) {
    Part* part;
    {
        const std::lock_guard lock(mutex_);
        part = parts_[index].get();
    }
    par2::FileHasher hasher(sliceSize_);
    // One past the part's last byte: offset 100 and length 50 give 150.
    const std::uint64_t end = part->offset + part->length;
    for (std::uint64_t at = part->offset; at < end;) {
        std::uint64_t limit;
        {
            std::unique_lock lock(mutex_);
            // A whole chunk at a time, or what is left of the part: the copy's small steps
            // make no small reads.
            work_.wait(lock, [&] {
                // Waits for a whole chunk past `at`, or the part's end, whichever is nearer: with
                // ready_ half a chunk past `at` it waits; at one and a half chunks it goes on.
                return stopping_ || ready_ >= std::min(end, at + kHashChunk);
            });
            if (stopping_) throw OperationStopped();
            // The limit is every ready byte of the part, not only the chunk waited for: one and a
            // half chunks ready are read as one chunk and then a half before waiting again.
            limit = std::min(end, ready_);
        }
        while (at < limit) {
            // Checked before each read, so a stop is seen within one chunk.
            if (stopRead_.load(std::memory_order_relaxed)) throw OperationStopped();
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), limit - at));
            const std::size_t got = ReadExactlyAt(file_, static_cast<std::int64_t>(at), buffer.data(), want);
            const std::span<const std::uint8_t> bytes(buffer.data(), got);
            hasher.Update(bytes);
            // The offset handed to the callback is relative to the part: at 1000 in a part at
            // offset 600 gives 400.
            if (piece_) piece_(index, at - part->offset, bytes);
            at += got;
            // Relaxed is enough because Hashed only reports progress and orders nothing.
            hashed_.fetch_add(got, std::memory_order_relaxed);
        }
    }
    par2::InputFile sums = hasher.Finish(part->name);
    {
        const std::lock_guard lock(mutex_);
        part->sums = std::move(sums);
        // Sums and done are set together under the lock, so a waiter that sees done also sees the
        // sums.
        part->done = true;
    }
    done_.notify_all();
}

}  // namespace skarvel
