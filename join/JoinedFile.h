// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "checksum/ChecksumFollower.h"
#include "checksum/Digest.h"
#include "copy/CopyFollower.h"
#include "copy/CopyRun.h"
#include "copy/FlushBehind.h"
#include "frontend/MessageProcessor.h"
#include "join/KeptJoin.h"
#include "join/UnfinishedJoin.h"
#include "platform/FileStream.h"

namespace skarvel {

// The file a join writes, created anew, in one copy run from all its parts: its data goes to
// the device behind the copy, and its CRC-32 is summed on a second thread just behind it when
// the join is to check it.
class JoinedFile {
public:
    struct Sum {
        std::int64_t size;
        Digest digest;
    };

    // With `note`, the note is put on the device before the file is created or emptied and
    // hears of every flush; with `kept`, the file keeps the bytes of those parts and the copy
    // goes on after them, its sum from theirs.
    JoinedFile(const std::string& path, MessageProcessor& messages, bool summed, UnfinishedJoin* note = nullptr,
               const KeptJoin* kept = nullptr);
    JoinedFile(const JoinedFile&) = delete;
    JoinedFile& operator=(const JoinedFile&) = delete;

    // Appends the whole part, or its first `count` bytes, releasing it also when the copy
    // fails; `partway` is told the share of the part copied so far, after each transfer.
    void Append(const std::string& partPath, const std::function<void(double share)>& partway = {},
                std::optional<std::int64_t> count = std::nullopt);
    // Keeps the next `count` bytes for what is written at its place later (a part rebuilt
    // from the recovery files): the next part goes after them.
    void Reserve(std::int64_t count);
    // Told of every transfer and finished after the others (the recovery of the file), until
    // the file is closed.
    void Follow(CopyFollower& follower) { run_.Follow(follower); }
    TFileStream& Stream() { return stream_; }
    // Puts all that is copied so far on the device, the messages let through: before a
    // question that may wait for long.
    void FlushCopied(MessagesWhenDue& messages) { flush_.FlushNow(messages); }
    // The bytes the copy has copied so far, as the note counts a part's end.
    std::int64_t Copied() const { return run_.Done(); }
    // Waits for the sum and for the data to reach the device, letting messages through, and
    // closes the file; the sum when asked.
    std::optional<Sum> Close();

private:
    // The messages while the file is emptied, before the run that keeps them exists.
    MessagesWhenDue whileCreating_;
    std::int64_t kept_ = 0;
    std::uint32_t keptCrc_ = 0;
    TFileStream stream_;
    CopyRun run_;
    FlushBehind flush_;
    // The part being appended: the bar inside it follows the run.
    std::int64_t partSize_ = 0;
    std::function<void(double share)> partway_;
    StepWatcher bar_;
    std::optional<ChecksumFollower> checksum_;  // last: it reads the stream until it stops
};

}  // namespace skarvel
