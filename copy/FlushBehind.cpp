// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/FlushBehind.h"

#include <chrono>

#include "platform/SignalFreeThread.h"

namespace skarvel {
FlushBehind::FlushBehind(TFileStream& file, Reach reach)
    : file_(file), reach_(reach), thread_(StartSignalFreeThread([this] { Run(); })) {}

FlushBehind::~FlushBehind() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

// An earlier flush failure is raised first, so a copy onto a failing device stops at its next
// step.
void FlushBehind::Written(std::int64_t total) {
    RaiseFailure();
    {
        const std::lock_guard lock(mutex_);
        written_ = total;
        // The thread is woken only when no flush is running and at least kFlushEvery has been
        // written since the latest flush began. For example, with flushedFrom_ at 64 MiB, a total
        // of 100 MiB leaves it asleep and 128 MiB wakes it.
        if (flushing_ || written_ - flushedFrom_ < kFlushEvery) return;
    }
    wake_.notify_one();
}

void FlushBehind::FlushNow(MessagesWhenDue& messages) {
    RaiseFailure();
    std::int64_t through = 0;
    {
        const std::lock_guard lock(mutex_);
        through = written_;
        // A flush begun since the last write covers it all.
        asked_ = written_ > flushedFrom_;
    }
    wake_.notify_one();
    messages.WaitUntil(
        [this, through](std::chrono::milliseconds turn) {
            std::unique_lock lock(mutex_);
            // The wait also ends on a failure, which RaiseFailure raises next.
            return finished_.wait_for(lock, turn, [this, through] { return flushedThrough_ >= through || failure_; });
        },
        MessagesWhenDue::StopWhileWaiting::Later);
    RaiseFailure();
    // A flush failure is raised before any stop taken while waiting.
    messages.TakeStop();
}

void FlushBehind::Finish(MessagesWhenDue& messages) {
    {
        const std::lock_guard lock(mutex_);
        // finishing_ makes the thread run one last flush, even if nothing new was written, and
        // then return.
        finishing_ = true;
    }
    wake_.notify_one();
    // A flush cannot be given up half way: a stop asked for meanwhile comes once it is done.
    messages.WaitUntil(
        [this](std::chrono::milliseconds turn) {
            std::unique_lock lock(mutex_);
            return finished_.wait_for(lock, turn, [this] { return done_; });
        },
        MessagesWhenDue::StopWhileWaiting::Later);
    // The thread returns right after setting done_, so this join is short.
    thread_.join();
    RaiseFailure();
    messages.TakeStop();
}

void FlushBehind::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] {
            return ending_ || finishing_ || written_ - flushedFrom_ >= kFlushEvery || (asked_ && written_ > flushedFrom_);
        });
        // When the object is destroyed without Finish, the thread returns without flushing; if
        // Finish was called, the last flush still runs.
        if (ending_ && !finishing_) return;
        const bool last = finishing_;
        asked_ = false;
        // This is set before the lock is released, so Written measures new writes from the start
        // of the flush under way.
        flushedFrom_ = written_;
        const std::int64_t through = flushedFrom_;
        flushing_ = true;
        lock.unlock();
        // The flush runs outside the lock, so Written and FlushNow do not wait for the device.
        std::exception_ptr failure = FlushOnce();
        if (!failure && flushed_) {
            try {
                flushed_(through, last);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        lock.lock();
        flushing_ = false;
        // Only the first failure is kept.
        if (failure && !failure_) failure_ = failure;
        // flushedThrough_ moves only on success; after a failure, FlushNow's wait ends on failure_
        // instead.
        if (!failure) flushedThrough_ = through;
        finished_.notify_all();
        if (!last) continue;
        done_ = true;
        finished_.notify_all();
        return;
    }
}

std::exception_ptr FlushBehind::FlushOnce() noexcept {
    try {
        if (reach_ == Reach::File) {
            file_.FlushToDevice();
        } else {
            file_.FlushFileSystem();
        }
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

void FlushBehind::RaiseFailure() {
    std::exception_ptr failure;
    {
        const std::lock_guard lock(mutex_);
        failure = failure_;
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace skarvel
