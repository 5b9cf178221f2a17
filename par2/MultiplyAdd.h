// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// dst ^= factor × src over buffers of 16-bit little-endian words: the one operation that
// all of PAR2's Reed-Solomon work is made of. The product of a word splits into the
// products of its four nibbles, so a factor is prepared once as eight 16-entry tables (the
// low and high byte of the product for each nibble position), which the vector path looks
// up 32 at a time with a byte shuffle.

#include <cstddef>
#include <cstdint>

namespace skarvel::par2 {

struct MultiplyTable {
    // lo[j][n], hi[j][n]: the low and high byte of factor × (n << 4j).
    alignas(16) std::uint8_t lo[4][16];
    alignas(16) std::uint8_t hi[4][16];
    std::uint16_t factor;
};

MultiplyTable MakeMultiplyTable(std::uint16_t factor);

// dst[i] ^= factor × src[i] for the `bytes / 2` words; `bytes` is even. Any alignment.
void MultiplyAdd(const MultiplyTable& table, const std::uint8_t* src, std::uint8_t* dst, std::size_t bytes);

// The same for several outputs from one input: dst[k] ^= factor[k] × src for each k. The
// input is taken a block at a time that stays in the first-level cache while every output
// is served from it, so that the input is read from memory once.
void MultiplyAddEach(const std::uint8_t* src, std::size_t bytes, const MultiplyTable* const* tables,
                     std::uint8_t* const* dsts, std::size_t outputs);

// Which implementation MultiplyAdd uses on this processor: "avx2" or "portable".
const char* MultiplyAddPath();

namespace detail {
void MultiplyAddPortable(const MultiplyTable& table, const std::uint8_t* src, std::uint8_t* dst, std::size_t bytes);
// Only on a processor with AVX2.
void MultiplyAddAvx2(const MultiplyTable& table, const std::uint8_t* src, std::uint8_t* dst, std::size_t bytes);
bool HaveAvx2();
}  // namespace detail

}  // namespace skarvel::par2
