// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Moving bytes from one open file to another. The kernel copies file to file where it can,
// so the data never enters our memory; otherwise it passes through one buffer of
// kCopyBufferSize bytes. No file is ever held whole.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/FileStream.h"

namespace skarvel {

// The most that passes through our memory at once: small enough that a copy needs no more
// than a few pages, large enough that the calls cost nothing next to the data.
inline constexpr std::size_t kCopyBufferSize = 61440;

// Copies `count` bytes from the source's position to the target's position; both advance.
// `afterTransfer` (may be empty) is called after every transfer: each is kept short, so that
// the caller can let the messages through and take a stop between them. A source that ends
// early raises "Stream read error", a write that cannot complete "Stream write error"; what
// was written before stays written.
void CopyStream(TFileStream& source, TFileStream& target, std::int64_t count,
                const std::function<void()>& afterTransfer = {});

}  // namespace skarvel
