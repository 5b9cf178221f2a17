// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps what a copy writes moving to the device just behind it. Each stretch is written back
// and waited for on the run's queue as soon as a batch of it is written, and the copy waits
// only when more than the pace's window (about a second of the device's writing) is not yet
// known to be on the device: a done is then near, the progress shown never runs far ahead of
// the device, and the window lets its messages through while it waits, however slow the
// device is. A file finished is flushed there too when the run asks each file to be.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>

#include "copy/DevicePace.h"
#include "copy/WriteBackQueue.h"
#include "frontend/MessageProcessor.h"
#include "platform/FileStream.h"

namespace skarvel {

// Write-back is started for this much at once: larger requests let the file system allocate
// and the device write in long runs.
inline constexpr std::int64_t kWriteBackBatch = std::int64_t{4} << 20;

class WriteBehind {
public:
    // The queue, the messages and the pace are those of the run, shared by every file it
    // writes; the file must stay open as long as this lives.
    WriteBehind(TFileStream& file, WriteBackQueue& queue, MessagesWhenDue& messages, DevicePace& pace)
        : file_(file), queue_(queue), messages_(messages), pace_(pace) {}
    // Its calls may end after it is gone (a stop): what they tell is dropped then.
    ~WriteBehind() { *alive_ = false; }
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // The file has been written up to `upTo` (its bytes from 0 on), and the copy waits, with
    // the messages let through, while it is Ahead. Raises the failure of an earlier write-back
    // ("Stream write error").
    void Written(std::int64_t upTo);
    // The same without the wait: the caller holds the copy back while it is Ahead.
    void Noted(std::int64_t upTo);
    // Whether more than the pace's window is not yet known to be on the device.
    bool Ahead() const { return Unsettled() > pace_.Window(); }
    // Nothing more will be written: the rest goes to the device, then the file's data is
    // flushed (fdatasync) when `flush` asks. A second call asks for nothing more.
    void Finish(bool flush);
    // Whether all of it is on the device: written back, and flushed when that was asked.
    // Raises the failure of a write-back or the flush.
    bool Done();
    // Waits until Done, with the messages let through; a stop asked for meanwhile raises
    // OperationStopped.
    void WaitUntilDone();
    // Bytes written but not yet known to be written back.
    std::int64_t Unsettled() const { return submitted_ - settled_; }

private:
    void Submit(std::int64_t to);
    void Settled(std::int64_t from, std::int64_t to, int error);
    void FlushWhenSettled();
    void RaiseFailure() const;

    TFileStream& file_;
    WriteBackQueue& queue_;
    MessagesWhenDue& messages_;
    DevicePace& pace_;
    std::int64_t submitted_ = 0;            // write-back asked for below this
    std::int64_t settled_ = 0;              // on the device below this
    std::map<std::int64_t, std::int64_t> endedOutOfTurn_;  // stretches ended before one below them
    bool finishing_ = false;
    bool flushWanted_ = false;
    bool flushAsked_ = false;
    bool flushed_ = false;
    int failure_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Files whose copy has ended but whose write-back (and flush) goes on while the next ones are
// written: a file is closed only once it is done, and the copy waits for the oldest once those
// in flight hold more bytes not yet written back than the pace's window, or number more than
// kMostFilesInFlight, so that many small files cost no wait each.
class FilesInFlight {
public:
    static constexpr std::size_t kMostFilesInFlight = 64;

    FilesInFlight(const DevicePace& pace, MessagesWhenDue& messages) : pace_(pace), messages_(messages) {}

    // Takes the file, finished, and waits for the oldest ones as far as needed.
    void Add(std::unique_ptr<TFileStream> file, std::unique_ptr<WriteBehind> behind);
    // Closes the files that are done, in any order.
    void CloseDone();
    // Waits for every file and closes it.
    void WaitForAll();

private:
    struct Entry {
        std::unique_ptr<TFileStream> file;
        std::unique_ptr<WriteBehind> behind;
    };
    std::int64_t Unsettled() const;
    void SettleOldest();

    const DevicePace& pace_;
    MessagesWhenDue& messages_;
    std::deque<Entry> files_;
};

}  // namespace skarvel
