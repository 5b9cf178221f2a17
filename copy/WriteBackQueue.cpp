// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/WriteBackQueue.h"

#include "platform/SignalFreeThread.h"

namespace skarvel {

WriteBackQueue::WriteBackQueue() {
    // Every worker takes jobs from the same waiting_ list, so up to kThreads calls can run at
    // once.
    for (int i = 0; i < kThreads; ++i) threads_.push_back(StartSignalFreeThread([this] { Work(); }));
}

WriteBackQueue::~WriteBackQueue() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
        // Jobs not yet started are dropped and their ended callbacks never run; the join waits
        // only for calls already under way.
        waiting_.clear();
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void WriteBackQueue::Submit(std::function<int()> call, std::function<void(int error)> ended) {
    {
        const std::lock_guard lock(mutex_);
        waiting_.push_back({std::move(call), std::move(ended)});
    }
    wake_.notify_one();
}

bool WriteBackQueue::Poll() {
    std::vector<std::pair<std::function<void(int)>, int>> ended;
    {
        const std::lock_guard lock(mutex_);
        // The ended callbacks run on the polling thread, after the lock is released, so a callback
        // may call Submit, which takes the same mutex.
        ended.swap(endedJobs_);
    }
    for (auto& [tell, error] : ended) tell(error);
    return !ended.empty();
}

bool WriteBackQueue::WaitAndPoll(std::chrono::milliseconds most) {
    {
        std::unique_lock lock(mutex_);
        // The wait ends early once a result is in; Poll then runs whatever has ended, if anything,
        // and reports whether it ran any.
        ended_.wait_for(lock, most, [this] { return !endedJobs_.empty(); });
    }
    return Poll();
}

void WriteBackQueue::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return closing_ || !waiting_.empty(); });
        if (closing_) return;
        // Jobs start in the order submitted, but with several workers they can end in a different
        // order.
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        // The call runs without the lock, and its int result is handed to its ended callback at
        // the next Poll.
        const int error = job.call();
        lock.lock();
        endedJobs_.emplace_back(std::move(job.ended), error);
        ended_.notify_all();
    }
}

}  // namespace skarvel
