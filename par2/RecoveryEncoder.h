// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recovery slices of a set, made as the input bytes pass by: recovery slice e is the XOR
// over input slices i of c_i^e × slice i. One encoder makes one window [from, to) of every
// wanted slice, so that recovery data larger than memory is made in passes, each reading
// only that window of the inputs.

#include <cstdint>
#include <span>
#include <vector>

#include "par2/LinearCombiner.h"

namespace skarvel::par2 {

class RecoveryEncoder {
public:
    // `inputSlices` in all (at most kMaxInputSlices), the exponents wanted (below 65535), and
    // the window of each slice to make: even bounds within the slice size.
    RecoveryEncoder(std::uint64_t sliceSize, std::uint32_t inputSlices, std::vector<std::uint16_t> exponents,
                    std::uint64_t from, std::uint64_t to, unsigned threads = 0);

    // Bytes found at `offset` in input slice `slice` (its global index in the main packet's
    // order). The zeros that pad a file's last slice need not be given.
    void Add(std::uint32_t slice, std::uint64_t offset, std::span<const std::uint8_t> bytes);

    // Waits for the work; then Slice(k) is the window of the slice of exponents[k].
    void Finish() { combiner_.Finish(); }
    std::span<const std::uint8_t> Slice(std::size_t k) const { return combiner_.Output(k); }
    std::vector<std::uint8_t> TakeSlice(std::size_t k) { return combiner_.TakeOutput(k); }
    const std::vector<std::uint16_t>& Exponents() const { return exponents_; }

private:
    std::uint64_t sliceSize_;
    std::uint32_t inputSlices_;
    std::vector<std::uint16_t> exponents_;
    LinearCombiner combiner_;
};

}  // namespace skarvel::par2
