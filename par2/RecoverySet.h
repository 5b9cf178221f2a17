// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a PAR2 recovery set says of its input files: the description that the index file and
// every volume carry, and what the reader gives back.

#include <cstdint>
#include <string>
#include <vector>

#include "par2/Md5.h"

namespace skarvel::par2 {

// At most this many input slices: the number of constants that the code has.
inline constexpr std::uint32_t kMaxInputSlices = 32768;
// Recovery slices are numbered by a 16-bit exponent.
inline constexpr std::uint32_t kMaxRecoverySlices = 65535;

struct SliceChecksum {
    Md5Digest md5;  // of the slice, the last one of a file padded with zeros to the slice size
    std::uint32_t crc32;
    friend bool operator==(const SliceChecksum&, const SliceChecksum&) = default;
};

struct InputFile {
    Md5Digest id;
    Md5Digest md5;
    Md5Digest md5Of16k;  // of the first 16 KiB, or of the whole file when it is shorter
    std::uint64_t length = 0;
    std::string name;  // the bytes as written: UTF-8
    std::vector<SliceChecksum> slices;
    friend bool operator==(const InputFile&, const InputFile&) = default;
};

struct RecoverySet {
    Md5Digest id;
    std::uint64_t sliceSize = 0;
    // In the main packet's order, the order of the input slices' constants.
    std::vector<InputFile> files;

    // The global index of each file's first slice, and the total, in `files`' order.
    std::vector<std::uint32_t> FirstSlices() const;
    std::uint32_t SliceCount() const;
    friend bool operator==(const RecoverySet&, const RecoverySet&) = default;
};

// Slices of a file of that length: every file starts a new slice.
std::uint64_t SlicesOf(std::uint64_t length, std::uint64_t sliceSize);

}  // namespace skarvel::par2
