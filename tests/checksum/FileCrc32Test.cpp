// SPDX-License-Identifier: GPL-3.0-or-later
#include "checksum/FileCrc32.h"

#include <fcntl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "checksum/Crc32.h"
#include "base/Errors.h"
#include "tests/support/DescriptorReader.h"
#include "tests/support/TempFolder.h"

namespace skarvel {
namespace {

using testing::Descriptor;
using testing::DescriptorReader;
using testing::PatternBytes;
using testing::TempFolder;
using testing::WriteFile;

// A zero duration, given where Crc32OfFile takes one beside the progress callback; the progress
// tests below pass it with every callback.
constexpr std::chrono::milliseconds kEveryChunk{0};

// Sums a string in memory, the reference the file sums are checked against.
std::uint32_t Crc32Of(std::string_view bytes, std::uint32_t crc = kCrc32OfNothing) {
    return Crc32(crc, bytes.data(), bytes.size());
}

// Members are built in the order declared: content and folder must come before file, whose lambda
// writes and opens the file, and reader must follow file, whose descriptor it reads.
class FileCrc32Test : public ::testing::Test {
protected:
    // Several chunks and a part of one.
    const std::string content = PatternBytes(3 * kChecksumChunkSize + 12345);
    TempFolder folder;
    // The lambda runs during construction, so the file exists and is open before any test body
    // runs.
    Descriptor file{[this] {
        WriteFile(folder / "file", content);
        return ::open((folder / "file").c_str(), O_RDONLY | O_CLOEXEC);
    }()};
    DescriptorReader reader{file.Get()};
    const std::int64_t size = static_cast<std::int64_t>(content.size());
};

TEST_F(FileCrc32Test, RangesChainToTheCrcOfTheWhole) {
    const std::int64_t cut = static_cast<std::int64_t>(kChecksumChunkSize) + 777;
    // Ranges are {offset, length}; cut sits 777 bytes into the second chunk, so the first range
    // ends, and the second begins, partway through a chunk.
    const std::uint32_t head = Crc32OfFile(reader, {0, cut}, kCrc32OfNothing);
    EXPECT_EQ(head, Crc32Of(std::string_view(content).substr(0, static_cast<std::size_t>(cut))));
    // Seeding the second range with head continues the first sum, so both together must equal the
    // sum of the whole content.
    EXPECT_EQ(Crc32OfFile(reader, {cut, size - cut}, head), Crc32Of(content));
    EXPECT_EQ(Crc32OfFile(reader, {0, size}, kCrc32OfNothing), Crc32Of(content));
}

TEST_F(FileCrc32Test, ReportsProgressUpToTheWholeRange) {
    std::vector<std::int64_t> reports;
    // Each report is a running count of bytes summed, so the list must never go down and must end
    // at the full size.
    Crc32OfFile(reader, {0, size}, kCrc32OfNothing, [&](std::int64_t summed) { reports.push_back(summed); }, kEveryChunk);
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_EQ(reports.back(), size);
}

TEST_F(FileCrc32Test, ProgressThatThrowsStopsTheSum) {
    int reports = 0;
    const auto stopAtFirst = [&](std::int64_t) {
        ++reports;
        throw std::runtime_error("stopped");
    };
    // Exactly one report shows that the exception leaves Crc32OfFile at once, with no further
    // callback.
    EXPECT_THROW(Crc32OfFile(reader, {0, size}, kCrc32OfNothing, stopAtFirst, kEveryChunk), std::runtime_error);
    EXPECT_EQ(reports, 1);
}

TEST_F(FileCrc32Test, FileEndingWithinTheRangeRaisesReadError) {
    // Asking for size bytes from offset 1 needs one byte past the end, so the read comes up short.
    EXPECT_THROW(Crc32OfFile(reader, {1, size}, kCrc32OfNothing), EReadError);
}

}  // namespace
}  // namespace skarvel
