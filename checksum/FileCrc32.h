// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Summing the bytes of a file through one buffer: the file is read a chunk at a time and each
// chunk summed while it is still in the processor's cache.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "frontend/MessageProcessor.h"
#include "platform/PositionalReader.h"

namespace skarvel {

// Read and summed on one thread from the page cache here (bench/checksum.sh, 1 GiB file),
// 256 KiB chunks do 9-13 GB/s and 512 KiB ones as much, while 64 KiB ones pay for more calls
// (6-9 GB/s) and chunks of 1 MiB and more, no longer fitting in the 1 MiB L2 cache beside
// the rest, fall back (7-12 GB/s). The smaller of the two best sizes, as it costs less memory.
inline constexpr std::size_t kChecksumChunkSize = std::size_t{256} << 10;

// A CRC-32 built up chunk by chunk through one page-aligned buffer.
class ChunkSummer {
public:
    explicit ChunkSummer(std::uint32_t crc, std::size_t chunkSize = kChecksumChunkSize);

    // Sums the bytes from `offset` up to a chunk's worth, never at or beyond `end`, and
    // returns how many it summed. A file that ends before `end` raises "Stream read error".
    std::int64_t SumChunk(PositionalReader& file, std::int64_t offset, std::int64_t end);
    std::uint32_t Crc() const { return crc_; }
    std::size_t ChunkSize() const { return chunkSize_; }

private:
    struct FreeBytes {
        void operator()(void* bytes) const;
    };
    std::size_t chunkSize_;
    std::unique_ptr<std::byte, FreeBytes> buffer_;
    std::uint32_t crc_;
};

struct FileRange {
    std::int64_t offset = 0;
    std::int64_t count = 0;
};

// Hears how many bytes of the range are summed so far; may throw to stop the sum.
using SummingProgress = std::function<void(std::int64_t summed)>;

// Adds the range's bytes to the summer's CRC-32, read on the calling thread; `progress` (may
// be empty) is called about every `interval` and once at the end. A file that ends within the
// range raises "Stream read error". One summer, and so one buffer, may serve many files.
void SumFileRange(ChunkSummer& summer, PositionalReader& file, FileRange range, const SummingProgress& progress = {},
                  std::chrono::milliseconds interval = kMessagesEvery);

// The CRC-32 of the bytes that gave `crc` followed by the range's bytes, as SumFileRange.
std::uint32_t Crc32OfFile(PositionalReader& file, FileRange range, std::uint32_t crc,
                          const SummingProgress& progress = {},
                          std::chrono::milliseconds interval = kMessagesEvery);

}  // namespace skarvel
