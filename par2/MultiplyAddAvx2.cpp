// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled with -mavx2 and called only where the processor has it (MultiplyAdd.cpp asks).
#include <immintrin.h>

#include "par2/MultiplyAdd.h"

namespace skarvel::par2::detail {
namespace {

__m256i Broadcast(const std::uint8_t (&table)[16]) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(table)));
}

}  // namespace

void MultiplyAddAvx2(const MultiplyTable& t, const std::uint8_t* src, std::uint8_t* dst, std::size_t bytes) {
    const __m256i lo0 = Broadcast(t.lo[0]), lo1 = Broadcast(t.lo[1]), lo2 = Broadcast(t.lo[2]), lo3 = Broadcast(t.lo[3]);
    const __m256i hi0 = Broadcast(t.hi[0]), hi1 = Broadcast(t.hi[1]), hi2 = Broadcast(t.hi[2]), hi3 = Broadcast(t.hi[3]);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    // In each 128-bit lane: the low bytes of the eight words first, then their high bytes.
    const __m256i split = _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15,
                                           0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
    std::size_t i = 0;
    for (; i + 64 <= bytes; i += 64) {
        const __m256i a = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), split);
        const __m256i b = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 32)), split);
        // Low bytes of a's and b's words side by side, and their high bytes; the unpack of
        // bytes at the end puts each product back in its word's place.
        const __m256i low = _mm256_unpacklo_epi64(a, b);
        const __m256i high = _mm256_unpackhi_epi64(a, b);
        const __m256i n0 = _mm256_and_si256(low, nibble);
        const __m256i n1 = _mm256_and_si256(_mm256_srli_epi16(low, 4), nibble);
        const __m256i n2 = _mm256_and_si256(high, nibble);
        const __m256i n3 = _mm256_and_si256(_mm256_srli_epi16(high, 4), nibble);
        const __m256i productLow = _mm256_xor_si256(
            _mm256_xor_si256(_mm256_shuffle_epi8(lo0, n0), _mm256_shuffle_epi8(lo1, n1)),
            _mm256_xor_si256(_mm256_shuffle_epi8(lo2, n2), _mm256_shuffle_epi8(lo3, n3)));
        const __m256i productHigh = _mm256_xor_si256(
            _mm256_xor_si256(_mm256_shuffle_epi8(hi0, n0), _mm256_shuffle_epi8(hi1, n1)),
            _mm256_xor_si256(_mm256_shuffle_epi8(hi2, n2), _mm256_shuffle_epi8(hi3, n3)));
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(out, _mm256_xor_si256(_mm256_loadu_si256(out), _mm256_unpacklo_epi8(productLow, productHigh)));
        _mm256_storeu_si256(out + 1,
                            _mm256_xor_si256(_mm256_loadu_si256(out + 1), _mm256_unpackhi_epi8(productLow, productHigh)));
    }
    MultiplyAddPortable(t, src + i, dst + i, bytes - i);
}

}  // namespace skarvel::par2::detail
