// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CRC-32 as zip and gzip compute it: the reflected polynomial 0xEDB88320, with the initial
// and final XOR 0xFFFFFFFF. "123456789" gives CBF43926.

#include <cstddef>
#include <cstdint>

namespace skarvel {

// The CRC of nothing, to start a chain from.
inline constexpr std::uint32_t kCrc32OfNothing = 0;

// The CRC of the bytes that gave `crc` followed by these `count` bytes. As with zlib's crc32,
// feeding a file piece by piece from 0 gives the CRC of the whole, wherever the pieces end.
std::uint32_t Crc32(std::uint32_t crc, const void* bytes, std::size_t count);

}  // namespace skarvel
