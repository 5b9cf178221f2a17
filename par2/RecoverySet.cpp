// SPDX-License-Identifier: GPL-3.0-or-later
#include "par2/RecoverySet.h"

namespace skarvel::par2 {

std::uint64_t SlicesOf(std::uint64_t length, std::uint64_t sliceSize) {
    // Rounds up: length 10 with slice size 4 gives 2 + 1 = 3 slices, and length 0 gives 0.
    // sliceSize must not be 0.
    return length / sliceSize + (length % sliceSize != 0 ? 1 : 0);
}

std::vector<std::uint32_t> RecoverySet::FirstSlices() const {
    std::vector<std::uint32_t> first;
    first.reserve(files.size());
    // This is a running sum: files with 3, 0 and 2 slices give 0, 3 and 3. A file with no slices
    // shares its first index with the next file.
    std::uint32_t next = 0;
    for (const InputFile& file : files) {
        first.push_back(next);
        next += static_cast<std::uint32_t>(file.slices.size());
    }
    return first;
}

std::uint32_t RecoverySet::SliceCount() const {
    // Summed in 64 bits and narrowed to 32 bits only at the end.
    std::uint64_t total = 0;
    for (const InputFile& file : files) total += file.slices.size();
    return static_cast<std::uint32_t>(total);
}

}  // namespace skarvel::par2
