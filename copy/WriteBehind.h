// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps what a copy writes moving to the device just behind it. Write-back of each stretch
// starts as soon as it is written, and the copy waits for the data more than the pace's
// window behind it (about a second of the device's writing), so that little unwritten data
// piles up in the page cache: a done is then near, and the progress shown never runs far
// ahead of the device. Every wait comes in slices of kWaitSliceBytes with the messages let
// through between them, so that the window keeps answering on a slow stick too.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "frontend/MessageProcessor.h"
#include "copy/DevicePace.h"
#include "platform/FileStream.h"

namespace skarvel {

inline constexpr std::int64_t kWaitSliceBytes = std::int64_t{1} << 20;
// Write-back is started for this much at once: larger requests let the file system allocate
// and the device write in long runs.
inline constexpr std::int64_t kWriteBackBatch = std::int64_t{4} << 20;

class WriteBehind {
public:
    // The messages and the pace are those of the run, shared by every file it writes.
    WriteBehind(TFileStream& file, MessagesWhenDue& messages, DevicePace& pace)
        : file_(file), messages_(messages), pace_(pace) {}

    // The file has been written up to `upTo` (its bytes from 0 on).
    void Written(std::int64_t upTo);
    // Waits until everything written has been written back. A stop asked for meanwhile
    // raises OperationStopped; a failed write-back "Stream write error".
    void WaitForAll();
    // Bytes written but not yet known to be written back.
    std::int64_t Unsettled() const { return started_ - settled_; }

private:
    void SettleUpTo(std::int64_t limit);

    TFileStream& file_;
    MessagesWhenDue& messages_;
    DevicePace& pace_;
    std::int64_t started_ = 0;  // write-back asked for below this
    std::int64_t settled_ = 0;  // on the device below this
};

// Files whose copy has ended but whose write-back goes on while the next ones are written:
// a file is waited for and closed only once those behind it hold more bytes not yet written
// back than the pace's window, or kMostFilesInFlight files, so that many small files cost no
// wait each.
class FilesInFlight {
public:
    static constexpr std::size_t kMostFilesInFlight = 64;

    explicit FilesInFlight(const DevicePace& pace) : pace_(pace) {}

    // Takes the file and waits for the oldest ones as far as needed.
    void Add(std::unique_ptr<TFileStream> file, std::unique_ptr<WriteBehind> behind);
    // Waits for every file and closes it.
    void WaitForAll();

private:
    struct Entry {
        std::unique_ptr<TFileStream> file;
        std::unique_ptr<WriteBehind> behind;
    };
    void SettleOldest();

    const DevicePace& pace_;
    std::deque<Entry> files_;
};


}  // namespace skarvel
