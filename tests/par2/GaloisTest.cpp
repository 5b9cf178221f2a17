// SPDX-License-Identifier: GPL-3.0-or-later
// The field, the slices' constants and the multiply-add, against arithmetic done bit by bit.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "par2/Galois16.h"
#include "par2/InputConstants.h"
#include "par2/MultiplyAdd.h"
#include "par2/RecoverySet.h"

namespace skarvel::par2 {
namespace {

// Random pairs are checked against the bit-by-bit product, then every value times 0.
TEST(Galois16, TablesAgreeWithMultiplicationBitByBit) {
    std::mt19937 random(1);
    for (int i = 0; i < 200000; ++i) {
        const auto a = static_cast<std::uint16_t>(random()), b = static_cast<std::uint16_t>(random());
        ASSERT_EQ(GfMultiply(a, b), GfMultiplySlow(a, b)) << a << " × " << b;
    }
    for (std::uint32_t a = 0; a < 65536; ++a) ASSERT_EQ(GfMultiply(static_cast<std::uint16_t>(a), 0), 0);
    // The reduction: x^16 is x^12 + x^3 + x + 1.
    EXPECT_EQ(GfMultiply(0x8000, 2), 0x100B);
}

TEST(Galois16, InversePowerAndDivision) {
    for (std::uint32_t a = 1; a < 65536; ++a) {
        const auto x = static_cast<std::uint16_t>(a);
        ASSERT_EQ(GfMultiply(x, GfInverse(x)), 1) << a;
    }
    EXPECT_THROW(GfInverse(0), std::domain_error);
    // power is built by repeated multiplication from 1, so GfPower is checked for each exponent
    // from 0 to 999.
    std::uint16_t power = 1;
    for (std::uint32_t e = 0; e < 1000; ++e) {
        ASSERT_EQ(GfPower(0x1234, e), power) << e;
        power = GfMultiply(power, 0x1234);
    }
    // 0 to the power 0 is taken as 1, and any higher power of 0 as 0.
    EXPECT_EQ(GfPower(0, 0), 1);
    EXPECT_EQ(GfPower(0, 5), 0);
    EXPECT_EQ(GfPower(2, kGfOrder), 1);  // 2 generates the group
    // Dividing the product by one factor gives back the other.
    EXPECT_EQ(GfDivide(GfMultiply(0xBEEF, 0x4321), 0x4321), 0xBEEF);
}

TEST(InputConstants, TheLogarithmsSkipMultiplesOf3_5_17_257) {
    // These are the numbers from 1 up with multiples of 3, 5, 17 and 257 left out: 17 is skipped
    // between 16 and 19, and 18 for being a multiple of 3.
    const std::vector<std::uint16_t> first = {1, 2, 4, 7, 8, 11, 13, 14, 16, 19, 22, 23, 26, 28, 29, 31, 32, 37};
    for (std::uint32_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(InputConstantLog(i), first[i]) << i;
        EXPECT_EQ(InputConstant(i), GfExp(first[i])) << i;
    }
    // Every slice's constant goes into a set, and a set size equal to kMaxInputSlices shows that
    // no two slices share one.
    std::set<std::uint16_t> constants;
    for (std::uint32_t i = 0; i < kMaxInputSlices; ++i) {
        const std::uint16_t log = InputConstantLog(i);
        ASSERT_TRUE(log % 3 && log % 5 && log % 17 && log % 257) << i;
        constants.insert(InputConstant(i));
    }
    EXPECT_EQ(constants.size(), kMaxInputSlices);
    EXPECT_THROW(InputConstant(kMaxInputSlices), std::out_of_range);
    // RecoveryFactor(i, e) is InputConstant(i) to the power e, so exponent 0 gives 1 for any
    // slice.
    EXPECT_EQ(RecoveryFactor(5, 0), 1);
    EXPECT_EQ(RecoveryFactor(5, 3), GfPower(InputConstant(5), 3));
}

// Draws from the caller's generator, so consecutive calls give different bytes and one seed fixes
// them all.
std::vector<std::uint8_t> RandomBytes(std::size_t count, std::mt19937& random) {
    std::vector<std::uint8_t> bytes(count);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

// Word by word with the field's own multiplication.
void ReferenceMultiplyAdd(std::uint16_t factor, const std::uint8_t* src, std::uint8_t* dst, std::size_t bytes) {
    // Words are read low byte first. With an odd count the last byte is left as it is, and i + 1 <
    // bytes leaves an empty buffer untouched.
    for (std::size_t i = 0; i + 1 < bytes; i += 2) {
        const std::uint16_t product = GfMultiply(factor, static_cast<std::uint16_t>(src[i] | src[i + 1] << 8));
        // XOR adds the product into the destination, as addition in the field.
        dst[i] ^= static_cast<std::uint8_t>(product);
        dst[i + 1] ^= static_cast<std::uint8_t>(product >> 8);
    }
}

TEST(MultiplyAdd, EveryPathAgreesWithTheFieldOnOddLengthsAndAlignments) {
    std::mt19937 random(7);
    // Around the vector width of 64 bytes, and a long buffer; offsets that break alignment.
    const std::vector<std::size_t> lengths = {0, 2, 30, 62, 64, 66, 126, 128, 130, 1000, 65538};
    for (std::size_t length : lengths)
        for (std::size_t shift : {0, 1, 3}) {
            SCOPED_TRACE("length " + std::to_string(length) + ", shift " + std::to_string(shift));
            // Setting the low bit keeps the factor nonzero.
            const auto factor = static_cast<std::uint16_t>(random() | 1);
            const MultiplyTable table = MakeMultiplyTable(factor);
            // Buffers are shift bytes longer and used from offset shift, so the pointers start 0,
            // 1 or 3 bytes off.
            const auto src = RandomBytes(length + shift, random);
            const auto start = RandomBytes(length + shift, random);
            // Each path starts from the same destination bytes, so only its own arithmetic can
            // make a difference.
            auto expected = start, portable = start, vector = start, dispatched = start;
            ReferenceMultiplyAdd(factor, src.data() + shift, expected.data() + shift, length);
            detail::MultiplyAddPortable(table, src.data() + shift, portable.data() + shift, length);
            MultiplyAdd(table, src.data() + shift, dispatched.data() + shift, length);
            EXPECT_EQ(portable, expected);
            EXPECT_EQ(dispatched, expected);
            if (detail::HaveAvx2()) {
                detail::MultiplyAddAvx2(table, src.data() + shift, vector.data() + shift, length);
                EXPECT_EQ(vector, expected);
            }
        }
    // The test is marked skipped only after the portable and dispatched paths were checked for
    // every row.
    if (!detail::HaveAvx2()) GTEST_SKIP() << "no AVX2 on this processor: only the portable path was checked";
}

TEST(MultiplyAdd, SeveralOutputsFromOneInputEqualOneAtATime) {
    std::mt19937 random(11);
    const std::size_t length = 40002;  // several cache blocks and a part of one
    const auto src = RandomBytes(length, random);
    std::vector<MultiplyTable> tables;
    std::vector<std::vector<std::uint8_t>> each, once;
    for (int k = 0; k < 5; ++k) {
        tables.push_back(MakeMultiplyTable(static_cast<std::uint16_t>(random())));
        each.push_back(RandomBytes(length, random));
    }
    // once copies the starting outputs before either is changed.
    once = each;
    for (int k = 0; k < 5; ++k) MultiplyAdd(tables[k], src.data(), once[k].data(), length);
    std::vector<const MultiplyTable*> tablePointers;
    std::vector<std::uint8_t*> outputs;
    for (int k = 0; k < 5; ++k) tablePointers.push_back(&tables[k]), outputs.push_back(each[k].data());
    // One pass over src adds each table's product into its own output, and the five results must
    // match five separate MultiplyAdd calls.
    MultiplyAddEach(src.data(), length, tablePointers.data(), outputs.data(), outputs.size());
    EXPECT_EQ(each, once);
}

}  // namespace
}  // namespace skarvel::par2
