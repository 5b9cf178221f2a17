// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/CopyThread.h"

#include "copy/StreamCopy.h"
#include "platform/SignalFreeThread.h"

namespace skarvel {
namespace {

// Transfers through the buffer are small: the waiter is woken once this much more has moved,
// not after each of them.
constexpr std::int64_t kWakeEvery = std::int64_t{1} << 20;

// Raised inside the copy when it is asked to end; never leaves this thread.
struct AskedToEnd {};

// A short copy ends, and the next one is started, within microseconds: the side that waits for
// that looks again for a moment before it sleeps, since a sleep and a wake-up cost more than
// such a copy (10,000 small parts would pay a second for them).
constexpr auto kLookBeforeSleeping = std::chrono::microseconds(200);

template <typename Ready>
void LookBeforeSleeping(std::unique_lock<std::mutex>& lock, const Ready& ready) {
    const auto until = std::chrono::steady_clock::now() + kLookBeforeSleeping;
    while (!ready() && std::chrono::steady_clock::now() < until) {
        lock.unlock();
        std::this_thread::yield();
        lock.lock();
    }
}

}  // namespace

CopyThread::CopyThread() : thread_(StartSignalFreeThread([this] { Work(); })) {}

CopyThread::~CopyThread() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
        askedToEnd_ = true;
    }
    toWorker_.notify_all();
    thread_.join();
}

void CopyThread::Start(TFileStream& source, TFileStream& target, std::int64_t count) {
    {
        const std::lock_guard lock(mutex_);
        job_ = Job{&source, &target, count};
        moved_ = 0;
        told_ = 0;
        ended_ = false;
        held_ = false;
        askedToEnd_ = false;
        failure_ = nullptr;
    }
    toWorker_.notify_all();
}

CopyThread::Progress CopyThread::WaitPast(std::int64_t seen, std::chrono::milliseconds most) {
    std::unique_lock lock(mutex_);
    const auto movedOn = [&] { return ended_ || moved_ > seen; };
    if (most.count() > 0) LookBeforeSleeping(lock, movedOn);
    fromWorker_.wait_for(lock, most, movedOn);
    return {moved_, ended_};
}

void CopyThread::Hold(bool held) {
    {
        const std::lock_guard lock(mutex_);
        if (held_ == held) return;
        held_ = held;
    }
    toWorker_.notify_all();
}

void CopyThread::AskToEnd() {
    {
        const std::lock_guard lock(mutex_);
        askedToEnd_ = true;
    }
    toWorker_.notify_all();
}

void CopyThread::RaiseFailure() {
    const std::lock_guard lock(mutex_);
    if (failure_) std::rethrow_exception(failure_);
}

void CopyThread::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        const auto started = [this] { return closing_ || job_.has_value(); };
        LookBeforeSleeping(lock, started);
        toWorker_.wait(lock, started);
        if (closing_) return;
        const Job job = *job_;
        job_.reset();
        lock.unlock();
        RunJob(job);
        lock.lock();
    }
}

void CopyThread::RunJob(const Job& job) {
    std::exception_ptr failure;
    try {
        const std::int64_t start = job.source->Position();
        CopyStream(*job.source, *job.target, job.count,
                   [&] { AfterTransfer(job.source->Position() - start, job.count); });
    } catch (const AskedToEnd&) {
    } catch (...) {
        failure = std::current_exception();
    }
    {
        const std::lock_guard lock(mutex_);
        failure_ = failure;
        ended_ = true;
    }
    fromWorker_.notify_all();
}

void CopyThread::AfterTransfer(std::int64_t moved, std::int64_t count) {
    std::unique_lock lock(mutex_);
    moved_ = moved;
    if (moved_ - told_ >= kWakeEvery || moved_ == count || held_) {
        told_ = moved_;
        fromWorker_.notify_all();
    }
    if (moved_ == count) return;
    toWorker_.wait(lock, [this] { return !held_ || askedToEnd_; });
    if (askedToEnd_) throw AskedToEnd{};
}

}  // namespace skarvel
