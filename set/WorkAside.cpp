// SPDX-License-Identifier: GPL-3.0-or-later
#include "set/WorkAside.h"

#include <condition_variable>
#include <exception>
#include <mutex>

#include "base/Errors.h"
#include "platform/SignalFreeThread.h"

namespace skarvel {

void WorkWatch::StopWhenAsked() const {
    if (stopping_.load()) throw OperationStopped();
}

// The stop check comes before the read, so a stop asked during a read ends the work at its next
// read; only the bytes the read returned are counted.
std::size_t WatchedReader::ReadAt(std::int64_t offset, void* buffer, std::size_t count) {
    watch_.StopWhenAsked();
    const std::size_t got = file_.ReadAt(offset, buffer, count);
    watch_.Count(got);
    return got;
}

void RunAside(MessagesWhenDue& messages, WorkWatch& watch, const std::function<void()>& work,
              const std::function<void()>& eachTurn) {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr failure;
    // Every exception is caught here, so none leaves the thread; the failure and `done` are set
    // under one lock, so the waiting side sees both together.
    std::thread thread = StartSignalFreeThread([&] {
        std::exception_ptr caught;
        try {
            work();
        } catch (...) {
            caught = std::current_exception();
        }
        const std::lock_guard lock(mutex);
        failure = caught;
        done = true;
        ended.notify_all();
    });
    try {
        messages.WaitUntil([&](std::chrono::milliseconds turn) {
            if (eachTurn) eachTurn();
            std::unique_lock lock(mutex);
            // The turn's result is whether the work has ended within `turn`.
            return ended.wait_for(lock, turn, [&] { return done; });
        });
    } catch (...) {
        watch.Stop();
        thread.join();
        throw;
    }
    thread.join();
    // After the join, `failure` is read without the lock.
    if (failure) std::rethrow_exception(failure);
}

}  // namespace skarvel
