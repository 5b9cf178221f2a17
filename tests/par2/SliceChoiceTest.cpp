// SPDX-License-Identifier: GPL-3.0-or-later
// The slice size and recovery count chosen for part sets, with the limits.
#include <gtest/gtest.h>

#include "par2/SliceChoice.h"

namespace skarvel::par2 {
namespace {

using Kind = RecoveryWish::Kind;
using Status = SliceChoice::Status;

// count must be at least 1. The call gives count − 1 parts of `size` and one of `last`, so
// Parts(3, 1001, 7) is {1001, 1001, 7}.
std::vector<std::uint64_t> Parts(std::size_t count, std::uint64_t size, std::uint64_t last) {
    std::vector<std::uint64_t> parts(count - 1, size);
    parts.push_back(last);
    return parts;
}

// Take the 10 % row: 11 parts of 700 MiB make 7700 MiB, and slices of 100 MiB give 7 a part, 77 in
// all. 8 recovery slices make 800 MiB, 10.39 %. In the 1 % row, 9 MiB at 98304 bytes a slice is 96
// slices, and one slice is 1.04 %.
TEST(SliceChoice, WholeNumbersOfSlicesAPartAndTheRecoveryTheWishTakes) {
    struct Row {
        const char* name;
        std::vector<std::uint64_t> parts;
        RecoveryWish wish;
        Status status;
        std::uint64_t sliceSize;
        std::uint32_t inputSlices, recoverySlices;
    };
    const Row rows[] = {
        {"2 whole parts of 11: a slice a part", Parts(11, 100 << 20, 5 << 20), {Kind::WholeParts, 2}, Status::Chosen,
         100 << 20, 11, 2},
        {"a part size no multiple of 4 pads each part's slice", Parts(3, 1001, 7), {Kind::WholeParts, 1}, Status::Chosen,
         1004, 3, 1},
        {"an empty last part takes no slice", Parts(4, 4096, 0), {Kind::WholeParts, 1}, Status::Chosen, 4096, 3, 1},
        {"10 % of 11 parts: 7 slices a part give 10.4 %", Parts(11, 700 << 20, 700 << 20),
         {Kind::Percent, 0, 10}, Status::Chosen, 100 << 20, 77, 8},
        {"50 % of 2 parts: one slice a part is exact", Parts(2, 1 << 20, 1 << 20), {Kind::Percent, 0, 50}, Status::Chosen,
         1 << 20, 2, 1},
        {"1 % of 3 parts: 32 slices a part give 1.04 %", Parts(3, 3 << 20, 3 << 20), {Kind::Percent, 0, 1}, Status::Chosen,
         98304, 96, 1},
        {"32768 parts still fit", Parts(32768, 4096, 4096), {Kind::WholeParts, 3}, Status::Chosen, 4096, 32768, 3},
        {"32769 parts do not", Parts(32769, 4096, 4096), {Kind::WholeParts, 3}, Status::TooManyParts, 0, 0, 0},
        {"nothing to protect", Parts(2, 0, 0), {Kind::WholeParts, 1}, Status::NothingToProtect, 0, 0, 0},
    };
    // Every row also checks the multiple-of-4 rule, which a failed status with size 0 meets too.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SliceChoice choice = ChooseSlices(row.parts, row.wish);
        EXPECT_EQ(choice.status, row.status);
        EXPECT_EQ(choice.sliceSize, row.sliceSize);
        EXPECT_EQ(choice.inputSlices, row.inputSlices);
        EXPECT_EQ(choice.recoverySlices, row.recoverySlices);
        EXPECT_EQ(choice.sliceSize % 4, 0u);
    }
}

// Each case has parts − 1 parts of 100,000,000 bytes and a last of 47,483,648. The recovery bytes,
// recoverySlices × sliceSize, must come within 5 % of the wished share, so 10 % accepts 9.5 to
// 10.5. The ASSERT on the status ends the whole test.
TEST(SliceChoice, APercentageIsMetWithinFivePercentOfItselfWhereTheLimitsAllow) {
    for (double percent : {1.0, 3.0, 5.0, 10.0, 12.5, 33.0, 100.0})
        for (std::size_t parts : {2, 5, 11, 40}) {
            SCOPED_TRACE(std::to_string(percent) + " % of " + std::to_string(parts) + " parts");
            const auto sizes = Parts(parts, 100'000'000, 47'483'648);
            const SliceChoice choice = ChooseSlices(sizes, {Kind::Percent, 0, percent});
            ASSERT_EQ(choice.status, Status::Chosen);
            double bytes = 0;
            for (auto size : sizes) bytes += static_cast<double>(size);
            const double share = 100.0 * static_cast<double>(choice.recoverySlices * choice.sliceSize) / bytes;
            EXPECT_GE(share, percent * 0.95);
            EXPECT_LE(share, percent * 1.05);
            EXPECT_LE(choice.inputSlices, 32768u);
        }
}

}  // namespace
}  // namespace skarvel::par2
