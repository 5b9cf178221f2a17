// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/SizeTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/Errors.h"

namespace skarvel {
namespace {

// One byte count with the texts both formatters are expected to give for it. The two differ only
// from 1000000 × 1024 bytes up, where the two-unit text stays in Мб and the three-unit text moves
// to Гб.
struct SizeRow {
    const char* name;
    std::int64_t bytes;
    const char* twoUnit;    // with "," as the separator
    const char* threeUnit;
};

// Makes gtest print a failing row by its name rather than as raw bytes.
void PrintTo(const SizeRow& row, std::ostream* out) { *out << row.name; }

class SizeTextTest : public ::testing::TestWithParam<SizeRow> {};

TEST_P(SizeTextTest, WithComma) {
    EXPECT_EQ(TwoUnitSizeText(GetParam().bytes, ","), GetParam().twoUnit);
    EXPECT_EQ(ThreeUnitSizeText(GetParam().bytes, ","), GetParam().threeUnit);
}

// Each row's texts hold exactly one comma, so `find` always finds it. Swapping that comma for a
// point must give the output for the "." separator.
TEST_P(SizeTextTest, WithPointTheSameDigits) {
    std::string two = GetParam().twoUnit;
    std::string three = GetParam().threeUnit;
    two[two.find(',')] = '.';
    three[three.find(',')] = '.';
    EXPECT_EQ(TwoUnitSizeText(GetParam().bytes, "."), two);
    EXPECT_EQ(ThreeUnitSizeText(GetParam().bytes, "."), three);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SizeTextTest,
    ::testing::Values(
        SizeRow{"SmallestPreset", 655360, "640,00 Кб", "640,00 Кб"},
        SizeRow{"ExactlyThousandKilobytes", 1000 * 1024, "1000,00 Кб", "1000,00 Кб"},
        SizeRow{"TenMillion", 10000000, "9,77 Мб", "9,77 Мб"},
        SizeRow{"FloppyPreset", 1400000, "1,37 Мб", "1,37 Мб"},
        SizeRow{"MillionKilobytes", 1000000LL * 1024, "1000,00 Мб", "1,00 Гб"},
        // On the way to 4587,84 the value × 10000 lies exactly halfway and goes to even.
        SizeRow{"LargestPreset", 4697952000LL, "4587,84 Мб", "4,59 Гб"},
        SizeRow{"HalfwayGoesDownToEven", 128, "0,12 Кб", "0,12 Кб"},
        SizeRow{"HalfwayGoesUpToEven", 384, "0,38 Кб", "0,38 Кб"},
        SizeRow{"Empty", 0, "0,00 Кб", "0,00 Кб"},
        SizeRow{"OneByte", 1, "0,00 Кб", "0,00 Кб"},
        SizeRow{"TwentyThreeBytes", 23, "0,02 Кб", "0,02 Кб"},
        SizeRow{"NoFileHasNoMinus", -1, "0,00 Кб", "0,00 Кб"},
        SizeRow{"JustAboveThousandKilobytes", 1000 * 1024 + 1, "1,00 Мб", "1,00 Мб"},
        SizeRow{"LargestConvertible", 922337203685477LL, "900719925,47 Мб", "900719,93 Гб"}),
    [](const auto& info) { return std::string(info.param.name); });

// One past the last row's count: its product with 10000 exceeds std::int64_t. The error message
// names the byte count itself.
TEST(SizeText, AboveTheFixedPointLimitIsAConversionError) {
    try {
        TwoUnitSizeText(922337203685478LL, ",");
        FAIL() << "no error";
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "'922337203685478' is not a valid floating point value");
    }
    EXPECT_THROW(ThreeUnitSizeText(std::numeric_limits<std::int64_t>::max(), ","), EConvertError);
}

// The separator "٫" is two bytes in UTF-8, and it must be copied whole.
TEST(SizeText, SeparatorMayBeMoreThanOneByte) {
    EXPECT_EQ(TwoUnitSizeText(10000000, "٫"), "9٫77 Мб");
}

// Rounding goes through ten-thousandths and then to hundredths, half to even. A result of zero
// hundredths is printed without a minus sign, so -0.004 gives -40 ten-thousandths, that is 0
// hundredths, shown as "0,00".
TEST(NumberText, NegativeValuesKeepTheirSignUnlessZeroHundredths) {
    EXPECT_EQ(NumberText(-1.5, ","), "-1,50");
    EXPECT_EQ(NumberText(-0.004, ","), "0,00");
    EXPECT_EQ(NumberText(-0.005, ","), "0,00");   // -50 ten-thousandths: half a hundredth, to even 0
    EXPECT_EQ(NumberText(-0.015, ","), "-0,02");  // -150: to even 2
}

// The double is converted to ten-thousandths, rounding half to even. For example, 0.125 becomes
// 1250.
TEST(FixedPointAmount, UsesTheExactValueOfTheDouble) {
    EXPECT_EQ(FixedPointAmount(0.125), 1250);
    EXPECT_EQ(FixedPointAmount(4587.84375), 45878438);  // 45878437.5 to even
    // The double nearest 0.00005 lies just above it, so its exact product is above one half;
    // multiplying in double precision would round it to 0.5 and then to 0.
    EXPECT_EQ(FixedPointAmount(0.00005), 1);
    // -9.765625e-4 is -1/1024, which is -9.765625 ten-thousandths and rounds to -10.
    EXPECT_EQ(FixedPointAmount(-9.765625e-4), -10);
    // 1e14 × 10000 = 1e18 fits in std::int64_t; 1e16 would need 1e20, which does not, and NaN is
    // refused the same way.
    EXPECT_EQ(FixedPointAmount(1e14), 1000000000000000000LL);
    EXPECT_THROW(FixedPointAmount(1e16), EOverflow);
    EXPECT_THROW(FixedPointAmount(std::nan("")), EOverflow);
}

}  // namespace
}  // namespace skarvel
