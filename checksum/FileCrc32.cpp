// SPDX-License-Identifier: GPL-3.0-or-later
#include "checksum/FileCrc32.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "checksum/Crc32.h"
#include "base/Errors.h"

namespace skarvel {
namespace {

constexpr std::size_t kPageSize = 4096;

std::byte* AllocatePageAligned(std::size_t size) {
    // Rounds up to whole pages, because aligned_alloc needs a size that is a multiple of the
    // alignment: 5000 becomes 8192.
    const std::size_t rounded = (size + kPageSize - 1) / kPageSize * kPageSize;
    void* bytes = std::aligned_alloc(kPageSize, rounded);
    // aligned_alloc signals failure with null, and that is turned into the usual exception.
    if (bytes == nullptr) throw std::bad_alloc();
    return static_cast<std::byte*>(bytes);
}

}  // namespace

void ChunkSummer::FreeBytes::operator()(void* bytes) const { std::free(bytes); }

ChunkSummer::ChunkSummer(std::uint32_t crc, std::size_t chunkSize)
    : chunkSize_(std::max<std::size_t>(chunkSize, 1)), buffer_(AllocatePageAligned(chunkSize_)), crc_(crc) {}

std::int64_t ChunkSummer::SumChunk(PositionalReader& file, std::int64_t offset, std::int64_t end) {
    // Bounded by both the chunk and what is left before `end`: with 256 KiB chunks and 100 KiB
    // left, 100 KiB is read.
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(end - offset, static_cast<std::int64_t>(chunkSize_)));
    const std::size_t got = ReadExactlyAt(file, offset, buffer_.get(), wanted);
    // Each chunk is chained onto the running CRC, so the chunks give the CRC of the whole range.
    crc_ = Crc32(crc_, buffer_.get(), got);
    return static_cast<std::int64_t>(got);
}

void SumFileRange(ChunkSummer& summer, PositionalReader& file, FileRange range, const SummingProgress& progress,
                  std::chrono::milliseconds interval) {
    using Clock = std::chrono::steady_clock;
    const std::int64_t end = range.offset + range.count;
    auto lastReport = Clock::now();
    for (std::int64_t offset = range.offset; offset < end;) {
        offset += summer.SumChunk(file, offset, end);
        // Reports at most about once per `interval`, timed from the last report rather than from
        // the start.
        if (progress && Clock::now() - lastReport >= interval) {
            progress(offset - range.offset);
            lastReport = Clock::now();
        }
    }
    // The last report is always the full count, even for an empty range whose loop never ran.
    if (progress) progress(range.count);
}

std::uint32_t Crc32OfFile(PositionalReader& file, FileRange range, std::uint32_t crc,
                          const SummingProgress& progress, std::chrono::milliseconds interval) {
    ChunkSummer summer(crc);
    SumFileRange(summer, file, range, progress, interval);
    return summer.Crc();
}

}  // namespace skarvel
