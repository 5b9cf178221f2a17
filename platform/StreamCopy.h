// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Moving bytes from one open file to another. The kernel copies file to file where it can,
// so the data never enters our memory; otherwise it passes through one buffer of
// kCopyBufferSize bytes. No file is ever held whole.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/FileStream.h"
#include "frontend/MessageProcessor.h"
#include "platform/WriteBehind.h"

namespace skarvel {

// The most that passes through our memory at once: small enough that a copy needs no more
// than a few pages, large enough that the calls cost nothing next to the data.
inline constexpr std::size_t kCopyBufferSize = 61440;

struct CopyPacing {
    // Given the chance to process pending messages during the copy, and asked after every
    // transfer whether to stop (OperationStopped); may be null.
    MessageProcessor* messages = nullptr;
    // How long the copy may run before it lets the messages through again. Each single
    // transfer is kept short, so the window answers within well under 100 ms.
    std::chrono::milliseconds interval{40};
    // Told after every transfer, as far as the copy has come: a checksum that follows it.
    std::function<void(const TFileStream& source, const TFileStream& target)> afterTransfer = {};
    // Keeps the target's data moving to the device behind the copy; may be null.
    WriteBehind* writeBehind = nullptr;
};

// Copies `count` bytes from the source's position to the target's position; both advance.
// A source that ends early raises "Stream read error", a write that cannot complete "Stream
// write error"; what was written before stays written.
void CopyStream(TFileStream& source, TFileStream& target, std::int64_t count,
                const CopyPacing& pacing = {});

}  // namespace skarvel
