// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which slices of an input file are as the set records them: each slice is looked for at its
// own place (no search for moved bytes), by its CRC-32 first and its MD5 to confirm. A file
// shorter than recorded misses the slices it cuts; one that is longer keeps its slices but
// is not whole.

#include <cstdint>
#include <vector>

#include "par2/RecoverySet.h"
#include "platform/PositionalReader.h"

namespace skarvel::par2 {

struct FileCheck {
    std::vector<bool> goodSlices;  // one per recorded slice
    bool whole = false;            // the file's length and MD5 are the recorded ones
    std::uint32_t GoodCount() const;
};

// `file` may be null: a file that is not there has no good slice.
FileCheck CheckFile(const InputFile& recorded, std::uint64_t sliceSize, PositionalReader* file);

// Whether the file has its recorded length and every slice its recorded CRC-32, without the
// MD5s: a quick check of bytes this program wrote and flushed itself, where a change shows in
// a CRC-32 as surely and the MD5 would only take time.
bool SlicesMatchTheirCrcs(const InputFile& recorded, std::uint64_t sliceSize, PositionalReader& file);

}  // namespace skarvel::par2
