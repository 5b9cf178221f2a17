// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DeviceWait.h"

#include <cerrno>
#include <condition_variable>
#include <mutex>

#include "platform/SignalFreeThread.h"

namespace skarvel {

int WaitForDevice(MessagesWhenDue* messages, const std::function<int()>& call) {
    if (messages == nullptr) return call();
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    int result = 0;
    int error = 0;
    // The errno the call left is read right after it on the worker thread, because errno is per
    // thread and the locking that follows may change it.
    std::thread thread = StartSignalFreeThread([&] {
        const int returned = call();
        const int leftError = errno;
        const std::lock_guard lock(mutex);
        result = returned;
        error = leftError;
        done = true;
        ended.notify_all();
    });
    messages->WaitUntil(
        [&](std::chrono::milliseconds most) {
            std::unique_lock lock(mutex);
            return ended.wait_for(lock, most, [&] { return done; });
        },
        MessagesWhenDue::StopWhileWaiting::Later);
    // Joined even after done is set, because the thread still refers to this function's locals.
    thread.join();
    // Sets the worker's errno on the caller's thread, where the caller will read it.
    errno = error;
    return result;
}

}  // namespace skarvel
