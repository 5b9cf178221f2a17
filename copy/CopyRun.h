// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One run of copies, the same for the split (one source, a target per part) and the join (a
// source per part, one target): the bytes move from file to file on the run's copy thread,
// each target's data goes to the device just behind the copy (WriteBehind, its waits on
// threads of the run's queue), and the caller's thread lets the messages through while it
// follows the copy and tells the followers how far it has come. A follower is one line
// where the run is built:
//
//     CopyRun run(messages);
//     run.Follow(checksum);
//     run.Follow(flush);

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "copy/CopyFollower.h"
#include "copy/CopyThread.h"
#include "copy/DevicePace.h"
#include "copy/WriteBackQueue.h"
#include "copy/WriteBehind.h"
#include "frontend/MessageProcessor.h"
#include "platform/FileStream.h"

namespace skarvel {

class CopyRun {
public:
    // What puts a whole target's data on the device: a flush of each file (fdatasync) on the
    // run's queue once its write-back is done, or the caller (a commit of the file system for
    // many small files, a flush that follows the copy).
    enum class TargetFlush { EachFile, ByTheCaller };

    explicit CopyRun(MessageProcessor& messages, TargetFlush flush = TargetFlush::ByTheCaller);
    CopyRun(const CopyRun&) = delete;
    CopyRun& operator=(const CopyRun&) = delete;

    // Told how far the copy has come from now on, and finished in the order followed. It must outlive
    // the run's Finish.
    void Follow(CopyFollower& follower);

    // Copies `count` bytes from the source's position to the target's, both advancing, and
    // returns once the copy has ended. A source that ends early raises "Stream read error", a
    // write that cannot complete "Stream write error", a stop asked for OperationStopped once
    // the transfer under way has ended; what was written stays written.
    void Copy(TFileStream& source, TFileStream& target, std::int64_t count);
    // The target is whole: its write-back (and flush) goes on while the next targets are
    // written. It stays the caller's, open until the run has finished.
    void Complete(TFileStream& target);
    // The same, and the run takes the target, closing it once its data is on the device.
    void Release(std::unique_ptr<TFileStream> target);
    // Waits until every target's data is on the device, then finishes the followers.
    void Finish();

    std::int64_t Done() const { return done_; }
    MessagesWhenDue& Messages() { return messages_; }

private:
    // The copy under way, as far as it has been followed.
    struct Followed {
        WriteBehind& behind;
        std::int64_t sourceStart;
        std::int64_t targetStart;
        std::int64_t moved = 0;
    };
    // Follows the copy for at most `most`, holding it back while its target is ahead of the
    // device; whether it has ended.
    bool FollowFor(Followed& followed, std::chrono::milliseconds most);
    // Tells the followers and the write-back that the copy has moved `moved` bytes.
    void Tell(Followed& followed, std::int64_t moved);
    WriteBehind& BehindOf(TFileStream& target);

    MessagesWhenDue messages_;
    const TargetFlush flush_;
    DevicePace pace_;
    std::map<const TFileStream*, std::unique_ptr<WriteBehind>> writing_;
    FilesInFlight inFlight_;
    std::vector<CopyFollower*> followers_;
    std::int64_t done_ = 0;
    // Last: gone first, so that their calls have ended before any file of the run is closed.
    WriteBackQueue queue_;
    CopyThread copier_;
};

}  // namespace skarvel
