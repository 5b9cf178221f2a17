// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file's last slice is summed as if it were filled up with zeros to the slice size: the
// zeros are handed to the sum a piece at a time, from one block that is never written.

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace skarvel::par2 {

inline constexpr std::size_t kZeroBlock = 64 * 1024;
inline constexpr std::uint8_t kZeros[kZeroBlock] = {};

// Hands `sum(zeros, count)` the padding of a slice that holds `have` bytes.
template <typename Sum>
void PadSlice(std::uint64_t have, std::uint64_t sliceSize, Sum sum) {
    while (have < sliceSize) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kZeroBlock, sliceSize - have));
        sum(kZeros, n);
        have += n;
    }
}

}  // namespace skarvel::par2
