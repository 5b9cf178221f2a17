// SPDX-License-Identifier: GPL-3.0-or-later
// What the hasher records of a file, against sums taken of the whole bytes at once, around
// the 16 KiB and slice boundaries and for pieces of any size.
#include <gtest/gtest.h>

#include <random>

#include "checksum/Crc32.h"
#include "par2/FileHasher.h"
#include "par2/SetIdentity.h"

namespace skarvel::par2 {
namespace {

// Slice size for both the hasher and the expected record; the test lengths sit on each side of it
// and of k16k.
constexpr std::uint64_t kSlice = 20000;

// Builds the record from all the bytes at once. It takes the whole-file MD5 and the MD5 of the
// first min(size, k16k) bytes, then the id from that, the length and the name. Then it adds an MD5
// and CRC-32 for each slice, padding the last slice with zeros to kSlice. For 60005 bytes that
// gives four slices, the fourth holding 5 bytes and then 19995 zeros. An empty file gets no
// slices.
InputFile Expected(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    InputFile file;
    file.md5 = Md5Of(bytes);
    file.md5Of16k = Md5Of(std::span(bytes).first(std::min<std::size_t>(bytes.size(), k16k)));
    file.length = bytes.size();
    file.name = name;
    file.id = FileId(file.md5Of16k, file.length, name);
    for (std::size_t at = 0; at < bytes.size(); at += kSlice) {
        std::vector<std::uint8_t> slice(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(at + kSlice, bytes.size())));
        slice.resize(kSlice, 0);
        file.slices.push_back({Md5Of(slice), Crc32(0, slice.data(), slice.size())});
    }
    return file;
}

TEST(FileHasher, RecordsTheFileWhateverThePieces) {
    std::mt19937 random(5);
    // The pieces run from single bytes to more than any file, so Update calls straddle every
    // boundary, and the min cuts the last piece short.
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, k16k - 1, k16k, k16k + 1, std::size_t{kSlice - 1},
                               std::size_t{kSlice}, std::size_t{kSlice + 1}, std::size_t{3 * kSlice + 5}})
        for (std::size_t piece : {std::size_t{1}, std::size_t{4095}, std::size_t{kSlice}, std::size_t{100000}}) {
            SCOPED_TRACE("length " + std::to_string(length) + ", pieces of " + std::to_string(piece));
            std::vector<std::uint8_t> bytes(length);
            for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
            FileHasher hasher(kSlice);
            for (std::size_t at = 0; at < length; at += piece)
                hasher.Update(std::span(bytes).subspan(at, std::min(piece, length - at)));
            EXPECT_EQ(hasher.Finish("part.001"), Expected(bytes, "part.001"));
        }
}

TEST(FileHasher, StartsOverForTheNextFile) {
    const std::vector<std::uint8_t> first(30000, 1), second(5000, 2);
    FileHasher hasher(kSlice);
    hasher.Update(first);
    // Finish must leave the hasher empty, so the second file's record holds nothing of the first.
    EXPECT_EQ(hasher.Finish("a"), Expected(first, "a"));
    hasher.Update(second);
    EXPECT_EQ(hasher.Finish("b"), Expected(second, "b"));
    EXPECT_THROW(FileHasher(1002), std::invalid_argument);
}

}  // namespace
}  // namespace skarvel::par2
