// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The waits of a copy run for its device, on threads of their own: each written stretch is
// written back and waited for there (sync_file_range), as are the files' flushes (fdatasync),
// so that a device that takes seconds behind a busy queue never holds the window. What has
// ended is learnt by polling, on the caller's thread, which alone runs the callers' code.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace skarvel {

class WriteBackQueue {
public:
    // Two calls at once keep the device busy while one waits; more won nothing here.
    static constexpr int kThreads = 2;

    WriteBackQueue();
    // What has not begun is dropped, what runs is waited for: the files it works on must stay
    // open until then.
    ~WriteBackQueue();
    WriteBackQueue(const WriteBackQueue&) = delete;
    WriteBackQueue& operator=(const WriteBackQueue&) = delete;

    // `call` runs on a thread of the queue and gives 0 or an errno; `ended` is told that on the
    // caller's thread, in Poll.
    void Submit(std::function<int()> call, std::function<void(int error)> ended);
    // Tells `ended` of every call that has ended since; whether any had.
    bool Poll();
    // Waits at most `most` for a call to end, then polls.
    bool WaitAndPoll(std::chrono::milliseconds most);

private:
    struct Job {
        std::function<int()> call;
        std::function<void(int)> ended;
    };
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;   // the threads: a job, or the end
    std::condition_variable ended_;  // WaitAndPoll: a job has ended
    std::deque<Job> waiting_;
    std::vector<std::pair<std::function<void(int)>, int>> endedJobs_;
    bool closing_ = false;
    std::vector<std::thread> threads_;  // last: they run on the members above
};

}  // namespace skarvel
