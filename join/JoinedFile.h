// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "checksum/ChecksumFollower.h"
#include "platform/FileStream.h"
#include "platform/FlushBehind.h"
#include "frontend/MessageProcessor.h"
#include "platform/StreamCopy.h"
#include "platform/WriteBehind.h"

namespace skarvel {

// The file a join writes, created anew, with its CRC-32 summed on a second thread just behind
// the copy when the join is to check it.
class JoinedFile {
public:
    struct Sum {
        std::int64_t size;
        std::uint32_t crc;
    };

    JoinedFile(const std::string& path, MessageProcessor& messages, bool summed);
    JoinedFile(const JoinedFile&) = delete;
    JoinedFile& operator=(const JoinedFile&) = delete;

    // Appends the whole part, releasing it also when the copy fails; `partway` is told the
    // share of the part copied so far, after each transfer.
    void Append(const std::string& partPath, const std::function<void(double share)>& partway = {});
    // Waits for the sum and for the data to reach the device, letting messages through, and
    // closes the file; the sum when asked.
    std::optional<Sum> Close();

private:
    TFileStream stream_;
    MessageProcessor& messages_;
    DevicePace pace_;
    WriteBehind writeBehind_;
    FlushBehind flush_;
    CopyPacing pacing_;
    std::optional<ChecksumFollower> checksum_;  // last: it reads the stream until it stops
};

}  // namespace skarvel
