// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FlushBehind.h"

#include <chrono>

#include "platform/SignalFreeThread.h"

namespace skarvel {
namespace {

// Finish waits this long between rounds of the window's messages, so a window keeps answering
// while the last flush runs.
constexpr auto kAnswerEvery = std::chrono::milliseconds(10);

}  // namespace

// The thread starts at once and sleeps in Run until enough is written, Finish asks for the last
// flush, or the destructor ends it.
FlushBehind::FlushBehind(TFileStream& file, Reach reach)
    : file_(file), reach_(reach), thread_(StartSignalFreeThread([this] { Run(); })) {}

// Without Finish, ending_ alone makes Run return without a last flush; after Finish the thread is
// already joined and joinable() is false.
FlushBehind::~FlushBehind() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

// `total` is the count written so far, not the bytes of this write. A failure of an earlier flush
// is raised first, so the writer learns of it on its next write.
void FlushBehind::Written(std::int64_t total) {
    RaiseFailure();
    {
        const std::lock_guard lock(mutex_);
        written_ = total;
        // No wake is needed while a flush runs: the thread tests the same condition again before
        // it next sleeps, so bytes written meanwhile are not missed.
        if (flushing_ || written_ - flushedFrom_ < kFlushEvery) return;
    }
    wake_.notify_one();
}

// finishing_ makes Run do one more flush that covers everything written, whatever its amount, then
// set done_. With a message processor the lock is released around each round of messages, so the
// thread can take it to report done_.
void FlushBehind::Finish(MessageProcessor* messages) {
    std::unique_lock lock(mutex_);
    finishing_ = true;
    wake_.notify_one();
    const auto lastDone = [this] { return done_; };
    if (messages == nullptr) {
        finished_.wait(lock, lastDone);
    } else {
        while (!finished_.wait_for(lock, kAnswerEvery, lastDone)) {
            lock.unlock();
            messages->ProcessMessages();
            lock.lock();
        }
    }
    lock.unlock();
    // The thread returns right after it sets done_, so this join does not wait on another flush.
    thread_.join();
    RaiseFailure();
    if (messages != nullptr) StopWhenAsked(*messages);
}

void FlushBehind::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // A spurious wake-up finds the condition false and sleeps again.
        wake_.wait(lock, [this] { return ending_ || finishing_ || written_ - flushedFrom_ >= kFlushEvery; });
        // Finishing wins over ending: with finishing_ set the last flush still runs.
        if (ending_ && !finishing_) return;
        const bool last = finishing_;
        // The mark is taken before the flush, so bytes written during it count toward the next
        // one: if written_ is 300 here, the next flush waits until written_ - 300 reaches
        // kFlushEvery.
        flushedFrom_ = written_;
        flushing_ = true;
        // The flush runs unlocked, so Written does not block on the disk.
        lock.unlock();
        std::exception_ptr failure = FlushOnce();
        lock.lock();
        flushing_ = false;
        // Only the first failure is kept; later ones are dropped.
        if (failure && !failure_) failure_ = failure;
        if (!last) continue;
        done_ = true;
        finished_.notify_all();
        return;
    }
}

// An exception cannot leave the thread's function without ending the program, so it is carried
// back as an exception_ptr and raised on the caller's thread by RaiseFailure.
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

// The failure is copied under the lock and raised outside it. It stays stored, so each later call
// raises it again.
void FlushBehind::RaiseFailure() {
    std::exception_ptr failure;
    {
        const std::lock_guard lock(mutex_);
        failure = failure_;
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace skarvel
