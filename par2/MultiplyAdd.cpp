// SPDX-License-Identifier: GPL-3.0-or-later
#include "par2/MultiplyAdd.h"

#include <algorithm>

#include "par2/Galois16.h"

namespace skarvel::par2 {

// For each nibble position j, the table holds the product of factor with every nibble value n
// placed at bits 4j to 4j+3, split into its low and high byte. For example, j = 1 and n = 3 give
// the product of factor with 0x30.
MultiplyTable MakeMultiplyTable(std::uint16_t factor) {
    MultiplyTable table{};
    table.factor = factor;
    for (int j = 0; j < 4; ++j) {
        // The product is linear in the nibble: each entry is the XOR of the products of its bits.
        std::uint16_t bits[4];
        // bits[b] is factor times the word that has only bit 4j+b set.
        for (int b = 0; b < 4; ++b) bits[b] = GfMultiply(factor, static_cast<std::uint16_t>(1u << (4 * j + b)));
        for (int n = 0; n < 16; ++n) {
            std::uint16_t product = 0;
            // Each entry is the XOR of bits[b] over the set bits b of n. For n = 5 that is bits[0]
            // ^ bits[2].
            for (int b = 0; b < 4; ++b)
                if (n & (1 << b)) product ^= bits[b];
            table.lo[j][n] = static_cast<std::uint8_t>(product);
            table.hi[j][n] = static_cast<std::uint8_t>(product >> 8);
        }
    }
    return table;
}

namespace detail {

// Each word is the little-endian pair src[i], src[i+1], and its product is the XOR of its four
// nibble lookups. An odd last byte is left untouched, because the loop needs two bytes.
void MultiplyAddPortable(const MultiplyTable& t, const std::uint8_t* src, std::uint8_t* dst, std::size_t bytes) {
    for (std::size_t i = 0; i + 1 < bytes; i += 2) {
        const unsigned low = src[i], high = src[i + 1];
        const unsigned n0 = low & 15, n1 = low >> 4, n2 = high & 15, n3 = high >> 4;
        dst[i] ^= t.lo[0][n0] ^ t.lo[1][n1] ^ t.lo[2][n2] ^ t.lo[3][n3];
        dst[i + 1] ^= t.hi[0][n0] ^ t.hi[1][n1] ^ t.hi[2][n2] ^ t.hi[3][n3];
    }
}

bool HaveAvx2() {
    // The function-local static makes the processor check run once, on the first call; later calls
    // reuse its answer.
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

}  // namespace detail

void MultiplyAdd(const MultiplyTable& table, const std::uint8_t* src, std::uint8_t* dst, std::size_t bytes) {
    // A factor of 0 adds nothing, so dst is returned unchanged and src is not read.
    if (table.factor == 0) return;
    if (detail::HaveAvx2())
        detail::MultiplyAddAvx2(table, src, dst, bytes);
    else
        detail::MultiplyAddPortable(table, src, dst, bytes);
}

void MultiplyAddEach(const std::uint8_t* src, std::size_t bytes, const MultiplyTable* const* tables,
                     std::uint8_t* const* dsts, std::size_t outputs) {
    // Half of a 32 KiB first-level cache, leaving room for the output's block beside it.
    constexpr std::size_t kBlock = 16 * 1024;
    // Each block goes to every output before the next block is read. With 40 KiB and two outputs,
    // the blocks are 16 KiB, 16 KiB and 8 KiB. Since kBlock is even, every count stays even
    // whenever bytes is.
    for (std::size_t start = 0; start < bytes; start += kBlock) {
        const std::size_t count = std::min(kBlock, bytes - start);
        for (std::size_t k = 0; k < outputs; ++k) MultiplyAdd(*tables[k], src + start, dsts[k] + start, count);
    }
}

// This reports the same test that MultiplyAdd makes, so it names the path MultiplyAdd actually
// takes.
const char* MultiplyAddPath() { return detail::HaveAvx2() ? "avx2" : "portable"; }

}  // namespace skarvel::par2
