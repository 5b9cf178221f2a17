// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The copy's own thread. A single transfer can take the kernel seconds (a page cache full of
// data for a slow device throttles the writer, a slow source makes it wait): it holds only
// this thread, never the one that runs the window. That thread starts each copy here, follows
// it as it moves on, holds it back when the device falls behind, and asks it to end on a stop.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/FileStream.h"

namespace skarvel {

class CopyThread {
public:
    CopyThread();
    // Asks a copy still running to end after its transfer, and joins the thread.
    ~CopyThread();
    CopyThread(const CopyThread&) = delete;
    CopyThread& operator=(const CopyThread&) = delete;

    struct Progress {
        std::int64_t moved;  // bytes of this copy moved so far
        bool ended;          // the copy has ended: all moved, failed or asked to end
    };

    // Starts copying `count` bytes from the source's position to the target's, both advancing
    // (CopyStream). Neither stream may be used elsewhere until the copy has ended.
    void Start(TFileStream& source, TFileStream& target, std::int64_t count);
    // Waits at most `most` for the copy to move past `seen` bytes or to end.
    Progress WaitPast(std::int64_t seen, std::chrono::milliseconds most);
    // While held, the copy waits before its next transfer.
    void Hold(bool held);
    // The copy ends after the transfer it is in; what was moved stays moved.
    void AskToEnd();
    // Once the copy has ended: raises what it failed with ("Stream read error", "Stream write
    // error"), nothing when it moved everything or was asked to end.
    void RaiseFailure();

private:
    struct Job {
        TFileStream* source;
        TFileStream* target;
        std::int64_t count;
    };
    void Work();
    void RunJob(const Job& job);
    // After each transfer: publishes how far the copy is, then waits while it is held.
    void AfterTransfer(std::int64_t moved, std::int64_t count);

    std::mutex mutex_;
    std::condition_variable toWorker_;    // a job, a release of the hold, the end
    std::condition_variable fromWorker_;  // progress, the job's end
    std::optional<Job> job_;
    std::int64_t moved_ = 0;
    std::int64_t told_ = 0;  // moved_ when the waiter was last woken
    bool ended_ = true;
    bool held_ = false;
    bool askedToEnd_ = false;
    bool closing_ = false;
    std::exception_ptr failure_;
    std::thread thread_;  // last: it runs on the members above
};

}  // namespace skarvel
