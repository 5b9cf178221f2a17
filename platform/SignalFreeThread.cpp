// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SignalFreeThread.h"

#include <pthread.h>
#include <signal.h>

#include <utility>

namespace skarvel {
namespace {

// Every signal but the faults a thread raises itself. Those must stay deliverable to the thread
// that caused them, so its own fault is never held back.
sigset_t AsynchronousSignals() {
    sigset_t signals;
    sigfillset(&signals);
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&signals, fault);
    return signals;
}

// Blocks the asynchronous signals on the calling thread for its lifetime.
class AsynchronousSignalsBlocked {
public:
    AsynchronousSignalsBlocked() {
        const sigset_t signals = AsynchronousSignals();
        // The caller's previous mask is kept so the destructor puts back exactly what was there.
        // Signals the caller had already blocked stay blocked.
        pthread_sigmask(SIG_BLOCK, &signals, &previous_);
    }
    ~AsynchronousSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    AsynchronousSignalsBlocked(const AsynchronousSignalsBlocked&) = delete;
    AsynchronousSignalsBlocked& operator=(const AsynchronousSignalsBlocked&) = delete;

private:
    sigset_t previous_;
};

}  // namespace

std::thread StartSignalFreeThread(std::function<void()> body) {
    // A new thread inherits its creator's mask, so the body never runs with these signals open.
    // The guard outlives the thread's construction, and the caller's mask comes back only once
    // this returns.
    const AsynchronousSignalsBlocked blockedWhileCreating;
    return std::thread(std::move(body));
}

}  // namespace skarvel
