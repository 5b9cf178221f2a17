// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A helper thread that no asynchronous signal is delivered to, so that the command line's
// SIGINT, SIGTERM and SIGHUP handlers always run on the main thread, where they can stop the
// work in an orderly way.

#include <functional>
#include <thread>

namespace skarvel {

// Starts `body` on a new thread with every asynchronous signal blocked. The signals are
// blocked in the caller while the thread is created, so the new thread has them blocked from
// its first instruction, and the caller's mask is restored at once. The faults a thread
// causes itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS) stay deliverable.
std::thread StartSignalFreeThread(std::function<void()> body);

}  // namespace skarvel
