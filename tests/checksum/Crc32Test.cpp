// SPDX-License-Identifier: GPL-3.0-or-later
#include "checksum/Crc32.h"

#include <gtest/gtest.h>

#include <string_view>

#include "tests/support/BitwiseCrc32.h"
#include "tests/support/TempFolder.h"

namespace skarvel {
namespace {

using testing::BitwiseCrc32;
using testing::PatternBytes;

// Wraps the pointer-and-length Crc32 for string views; starting from kCrc32OfNothing begins a
// fresh sum, while passing an earlier result carries that sum on over further bytes.
std::uint32_t Crc32Of(std::string_view bytes, std::uint32_t crc = kCrc32OfNothing) {
    return Crc32(crc, bytes.data(), bytes.size());
}

// The empty input must give 0, so kCrc32OfNothing is the sum of no bytes; "123456789" giving
// CBF43926 is the standard check value of the reflected CRC-32.
TEST(Crc32Test, KnownVectors) {
    EXPECT_EQ(Crc32Of(""), 0x00000000u);
    EXPECT_EQ(Crc32Of("a"), 0xE8B7BE43u);
    EXPECT_EQ(Crc32Of("123456789"), 0xCBF43926u);
    EXPECT_EQ(Crc32Of("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
    EXPECT_EQ(Crc32Of(std::string(32, '\0')), 0x190A55ADu);
    EXPECT_EQ(Crc32Of(std::string(32, '\xFF')), 0xFF6CAB0Bu);
}

// Lengths on both sides of the widths that the folding works in (16, 64, 256 bytes), and
// one large enough for its widest loop.
TEST(Crc32Test, AgreesWithTheDefinitionAtEveryLengthAroundTheFoldingWidths) {
    const std::string bytes = PatternBytes(70000);
    // ASSERT rather than EXPECT stops at the first length that disagrees, so a broken fold reports
    // one length and not hundreds.
    for (std::size_t length = 0; length <= 1100; ++length) {
        ASSERT_EQ(Crc32Of(std::string_view(bytes).substr(0, length)),
                  BitwiseCrc32(std::string_view(bytes).substr(0, length)))
            << "length " << length;
    }
    EXPECT_EQ(Crc32Of(bytes), BitwiseCrc32(bytes));
}

TEST(Crc32Test, PiecesChainToTheCrcOfTheWhole) {
    const std::string bytes = PatternBytes(300000, 7);
    const std::uint32_t whole = Crc32Of(bytes);
    // Each size is cut from the start; substr clips the last piece, e.g. 131071 over 300000 bytes
    // gives 131071, 131071 and 37858.
    for (const std::size_t piece : {1, 3, 15, 16, 17, 63, 64, 255, 256, 4097, 65536, 131071}) {
        std::uint32_t crc = kCrc32OfNothing;
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            crc = Crc32Of(std::string_view(bytes).substr(at, piece), crc);
        }
        EXPECT_EQ(crc, whole) << "pieces of " << piece;
    }
}

}  // namespace
}  // namespace skarvel
