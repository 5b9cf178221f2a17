// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Puts what a copy writes on the device from a thread of its own while the copy goes on. A
// device keeps what it was given in a cache of its own until it is told to flush, and that
// flush takes about as long as the writing did: made only at the end, it would nearly double
// a copy from the page cache. So a flush begins whenever kFlushEvery more has been written
// since the last one began, and the last one, the one a done needs, finds little left. That
// one is waited for with the messages let through, so that the window answers however long
// the device takes.

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "copy/CopyFollower.h"
#include "frontend/MessageProcessor.h"
#include "platform/FileStream.h"

namespace skarvel {

class FlushBehind final : public CopyFollower {
public:
    // What one flush covers: the file's data (fdatasync), or the file system it lies on with
    // every file written there (syncfs), for a set of files.
    enum class Reach { File, FileSystem };
    // Large enough that a slow stick is flushed every few seconds only, small enough that a
    // fast disk has little left for the last flush.
    static constexpr std::int64_t kFlushEvery = std::int64_t{64} << 20;

    // The file must stay open until Finish has returned or this is destroyed.
    FlushBehind(TFileStream& file, Reach reach);
    // A flush under way is waited for; a failure not yet raised is dropped.
    ~FlushBehind() override;
    FlushBehind(const FlushBehind&) = delete;
    FlushBehind& operator=(const FlushBehind&) = delete;

    // Hears, on the flush's thread, that the first `through` bytes written are on the device,
    // after each flush that did not fail, and whether it was the last one, Finish's; what it
    // raises counts as that flush's failure. Set before the first Written.
    void WhenFlushed(std::function<void(std::int64_t through, bool last)> flushed) { flushed_ = std::move(flushed); }

    // The run has written `total` bytes so far. Raises the failure of an earlier flush
    // ("Stream write error"), so that a copy onto a failing device stops there.
    void Written(std::int64_t total);
    // Flushes all written so far, not as the last flush, and waits for it with the messages
    // let through: before a pause of the copy (a question) that may last, so that all of it is
    // on the device meanwhile. Raises as Finish does.
    void FlushNow(MessagesWhenDue& messages);
    // Waits for the flush under way, then flushes all that was written, with the messages let
    // through meanwhile. Raises the first failure of any flush, then OperationStopped when a
    // stop was asked for meanwhile.
    void Finish(MessagesWhenDue& messages);

    // As a follower of a copy run: what the run has copied is what it has written.
    void Copied(const CopyStep& step) override { Written(step.done); }
    void Finish(std::int64_t, MessagesWhenDue& messages) override { Finish(messages); }

private:
    void Run();
    std::exception_ptr FlushOnce() noexcept;
    void RaiseFailure();

    TFileStream& file_;
    const Reach reach_;
    std::function<void(std::int64_t, bool)> flushed_;
    std::mutex mutex_;
    std::condition_variable wake_;      // the thread: more written, finishing or ending
    std::condition_variable finished_;  // Finish: the last flush is done
    std::int64_t written_ = 0;
    std::int64_t flushedFrom_ = 0;  // what the latest flush began with
    bool flushing_ = false;
    bool asked_ = false;  // FlushNow: a flush of all written, however little
    std::int64_t flushedThrough_ = 0;  // what the latest flush that ended covered
    bool finishing_ = false;
    bool ending_ = false;
    bool done_ = false;
    std::exception_ptr failure_;
    std::thread thread_;  // last: it runs on the members above
};

}  // namespace skarvel
