// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything PAR2 records of an input file, summed as its bytes pass by in order (a split
// writing a part, a read of a part): the MD5 of the first 16 KiB and of the whole, and the
// MD5 and CRC-32 of each slice, the last one padded with zeros. Pieces of any size.

#include <cstdint>
#include <span>
#include <string>

#include "par2/Md5.h"
#include "par2/RecoverySet.h"

namespace skarvel::par2 {

inline constexpr std::size_t k16k = 16 * 1024;

class FileHasher {
public:
    explicit FileHasher(std::uint64_t sliceSize);

    void Update(std::span<const std::uint8_t> bytes);
    // The file as the set describes it, with its id from `name` (UTF-8, as it is written).
    InputFile Finish(std::string name);

private:
    void EndSlice();

    std::uint64_t sliceSize_;
    std::uint64_t length_ = 0;
    std::uint64_t inSlice_ = 0;  // bytes of the current slice seen
    Md5 whole_;
    Md5 first16k_;
    Md5 slice_;
    std::uint32_t sliceCrc_ = 0;
    std::vector<SliceChecksum> slices_;
};

// The MD5 of a file's first 16 KiB from those bytes (or all of a shorter file).
Md5Digest Md5Of16k(std::span<const std::uint8_t> start);

}  // namespace skarvel::par2
