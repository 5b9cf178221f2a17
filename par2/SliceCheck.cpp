// SPDX-License-Identifier: GPL-3.0-or-later
#include "par2/SliceCheck.h"

#include <algorithm>
#include <stdexcept>

#include "checksum/Crc32.h"
#include "par2/Md5.h"
#include "par2/SlicePadding.h"

namespace skarvel::par2 {
namespace {

constexpr std::size_t kReadChunk = 1 << 20;

// Each slice's CRC-32 against the record, in one pass that also feeds the bytes to `whole`.
struct CrcPass {
    std::vector<bool> crcMatches;
    bool exactLength = false;  // the file is as long as recorded, no shorter nor longer
};

// This guards the division and indexing below: a zero slice size, or a slice list that does not
// fit the length, throws.
void CheckSlicesFit(const InputFile& recorded, std::uint64_t sliceSize) {
    if (sliceSize == 0 || recorded.slices.size() != SlicesOf(recorded.length, sliceSize))
        throw std::invalid_argument("PAR2: the file's slices do not fit its length");
}

CrcPass SliceCrcs(const InputFile& recorded, std::uint64_t sliceSize, PositionalReader& file, Md5* whole) {
    CheckSlicesFit(recorded, sliceSize);
    std::vector<std::uint8_t> buffer(kReadChunk);
    std::uint64_t offset = 0;
    bool ended = false;
    CrcPass pass;
    pass.crcMatches.assign(recorded.slices.size(), false);
    for (std::size_t s = 0; s < recorded.slices.size() && !ended; ++s) {
        // The last slice may be shorter. Length 10 and slice size 4 give min(4, 10 - 8) = 2 bytes
        // for slice 2.
        const std::uint64_t inFile = std::min(sliceSize, recorded.length - s * sliceSize);
        std::uint32_t crc = 0;
        std::uint64_t have = 0;
        while (have < inFile) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kReadChunk, inFile - have));
            const std::size_t got = file.ReadAt(static_cast<std::int64_t>(offset), buffer.data(), want);
            crc = Crc32(crc, buffer.data(), got);
            if (whole != nullptr) whole->Update(buffer.data(), got);
            have += got;
            offset += got;
            // A short read means the file ends early; that slice and every later one stay false.
            if (got < want) {
                ended = true;
                break;
            }
        }
        if (have < inFile) break;
        // The recorded CRC covers a whole slice, so a short last slice is summed with zeros up to
        // sliceSize. The 2-byte slice above gets 2 more.
        PadSlice(have, sliceSize, [&](const std::uint8_t* zeros, std::size_t n) { crc = Crc32(crc, zeros, n); });
        pass.crcMatches[s] = crc == recorded.slices[s].crc32;
    }
    std::uint8_t beyond;
    // The length is exact only when every recorded byte was read and a read at the recorded length
    // finds nothing, since the MD5 covers only the recorded length.
    pass.exactLength = !ended && offset == recorded.length && file.ReadAt(static_cast<std::int64_t>(recorded.length), &beyond, 1) != 1;
    return pass;
}

}  // namespace

std::uint32_t FileCheck::GoodCount() const {
    return static_cast<std::uint32_t>(std::count(goodSlices.begin(), goodSlices.end(), true));
}

FileCheck CheckFile(const InputFile& recorded, std::uint64_t sliceSize, PositionalReader* file) {
    CheckSlicesFit(recorded, sliceSize);
    FileCheck check;
    check.goodSlices.assign(recorded.slices.size(), false);
    // A missing file has no good slices.
    if (file == nullptr) return check;

    // One pass: each slice's CRC-32 and the whole file's MD5; the slower MD5 of a slice only
    // where the file as a whole does not match.
    Md5 whole;
    const CrcPass pass = SliceCrcs(recorded, sliceSize, *file, &whole);
    const std::vector<bool>& crcMatches = pass.crcMatches;
    std::vector<std::uint8_t> buffer(kReadChunk);
    // The whole-file MD5 counts only with the exact length, since bytes past the recorded length
    // were not hashed.
    check.whole = pass.exactLength && whole.Finish() == recorded.md5;
    if (check.whole) {
        // A whole match marks every slice good without computing any slice's MD5.
        check.goodSlices.assign(recorded.slices.size(), true);
        return check;
    }
    for (std::size_t s = 0; s < recorded.slices.size(); ++s) {
        // A slice whose CRC failed stays bad; a slice whose CRC matched still needs its MD5 to
        // match.
        if (!crcMatches[s]) continue;
        const std::uint64_t sliceStart = s * sliceSize;
        const std::uint64_t inFile = std::min(sliceSize, recorded.length - sliceStart);
        Md5 md5;
        for (std::uint64_t have = 0; have < inFile;) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kReadChunk, inFile - have));
            const std::size_t got = file->ReadAt(static_cast<std::int64_t>(sliceStart + have), buffer.data(), want);
            md5.Update(buffer.data(), got);
            have += got;
            if (got < want) break;
        }
        PadSlice(inFile, sliceSize, [&](const std::uint8_t* zeros, std::size_t n) { md5.Update(zeros, n); });
        check.goodSlices[s] = md5.Finish() == recorded.slices[s].md5;
    }
    return check;
}

// This is a cheaper check with CRCs only. It is true just for a file of the exact length whose
// every slice CRC matches.
bool SlicesMatchTheirCrcs(const InputFile& recorded, std::uint64_t sliceSize, PositionalReader& file) {
    const CrcPass pass = SliceCrcs(recorded, sliceSize, file, nullptr);
    return pass.exactLength &&
           std::all_of(pass.crcMatches.begin(), pass.crcMatches.end(), [](bool match) { return match; });
}

}  // namespace skarvel::par2
