// SPDX-License-Identifier: GPL-3.0-or-later
#include "split/PartSize.h"

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "base/Translation.h"
#include "tests/support/ScopedLanguage.h"

namespace skarvel {
namespace {

// One row of a parameterized table: name labels the test case, text is the input to resolve, and
// bytes is the count it must give, with 0 where the text is refused.
struct SizeRow {
    const char* name;
    const char* text;
    std::int64_t bytes;
};

// gtest finds this overload by argument-dependent lookup, so a failing row is printed by its name
// rather than as raw field bytes.
void PrintTo(const SizeRow& row, std::ostream* out) { *out << row.name; }

class ResolvePartSizeTest : public ::testing::TestWithParam<SizeRow> {};

TEST_P(ResolvePartSizeTest, GivesTheByteCount) {
    EXPECT_EQ(ResolvePartSize(GetParam().text), GetParam().bytes);
}

// A text with no unit is read as kilobytes: "1024" gives 1024 * 1024 = 1048576, "-5" gives -5120,
// and "$10" is read as hex 16, giving 16384. "2147483647", the largest 32-bit int, gives
// 2147483647 * 1024 = 2199023254528. A preset text with anything typed after it, or a number no
// preset has, gives 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, ResolvePartSizeTest,
    ::testing::Values(SizeRow{"BinaryPreset", "640Кб.", 655360},
                      SizeRow{"DecimalFloppy", "1.4Мб.", 1400000},
                      SizeRow{"TenMegabytes", "10Мб.", 10000000},
                      SizeRow{"HundredMegabytes", "100Мб.", 100000000},
                      SizeRow{"MiniCd", "185Мб.", 185000000},
                      SizeRow{"Cd640", "640Мб.", 640000000},
                      SizeRow{"Cd700", "700Мб.", 700000000},
                      SizeRow{"Cd800", "800Мб.", 800000000},
                      SizeRow{"OnePointFourGigabytes", "1.4Гб.", 1400000000},
                      SizeRow{"AboveThirtyTwoBits", "3.0Гб.", 3000000000LL},
                      SizeRow{"LargestPreset", "4.7Гб.", 4697952000LL},
                      SizeRow{"Kilobytes", "1024", 1048576},
                      SizeRow{"OneKilobyte", "1", 1024},
                      SizeRow{"LeadingZeros", "0010", 10240},
                      SizeRow{"Zero", "0", 0},
                      SizeRow{"Zeros", "000", 0},
                      SizeRow{"Empty", "", 0},
                      SizeRow{"UnknownUnit", "50Мб.", 0},
                      SizeRow{"TypedAfterPreset", "10Мб.5", 0},
                      SizeRow{"LargestInteger", "2147483647", 2199023254528LL},
                      SizeRow{"Negative", "-5", -5120},
                      SizeRow{"Hexadecimal", "$10", 16384},
                      // The English forms, in every language.
                      SizeRow{"EnglishBinaryPreset", "640KiB.", 655360},
                      SizeRow{"EnglishBinaryPresetAsItWas", "640KB.", 655360},
                      SizeRow{"IecNameForAnotherPreset", "1.4KiB.", 0},
                      SizeRow{"EnglishFloppy", "1.4MB.", 1400000},
                      SizeRow{"EnglishDefault", "10MB.", 10000000},
                      SizeRow{"EnglishCd700", "700MB.", 700000000},
                      SizeRow{"EnglishLargestPreset", "4.7GB.", 4697952000LL},
                      SizeRow{"EnglishUnknownUnit", "50MB.", 0},
                      SizeRow{"EnglishUnitOfAnotherPreset", "640GB.", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The box lists the presets as the catalog gives them: every one of those the resolution
// takes, as the window's box and the command line, at the preset's byte count.
TEST(ResolvePartSize, TakesThePresetsAsTheEnglishBoxShowsThem) {
    // The catalog is switched to English only for this test's scope, so `_` below returns the
    // English box texts.
    const testing::ScopedLanguage english("en_US.UTF-8");
    for (const PartSizePreset& preset : kPartSizePresets) {
        const std::string shown = _(preset.text.data());
        SCOPED_TRACE(shown);
        // This guards against a translation that returns the source text, which would make the
        // loop test the same forms as the table above.
        EXPECT_NE(shown, preset.text);
        // The same shown text must resolve both through the window's path and the command line's
        // path.
        EXPECT_EQ(ResolvePartSize(shown), preset.bytes);
        EXPECT_EQ(ResolveCommandLinePartSize(shown), preset.bytes);
    }
}

// These texts are neither a preset nor an integer. "2147483648" is one past the largest 32-bit
// int, so plain numbers are limited to that range.
TEST(ResolvePartSize, ATextWithoutUnitThatIsNoIntegerRaises) {
    for (const char* text : {"10Мб", "2147483648", "1 ", "abc"}) {
        SCOPED_TRACE(text);
        try {
            ResolvePartSize(text);
            // This is reached only if no exception is thrown. An exception of another type escapes
            // the try and fails the test on its own.
            FAIL() << "no error";
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.what(), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

// A script's suffixes as split -b reads them: a letter or "iB" is binary, "B" decimal; the
// box's own texts still count.
class CommandLinePartSizeTest : public ::testing::TestWithParam<SizeRow> {};

TEST_P(CommandLinePartSizeTest, GivesTheByteCount) {
    EXPECT_EQ(ResolveCommandLinePartSize(GetParam().text), GetParam().bytes);
}

// A bare letter or "iB" is binary and "B" is decimal: "3G" is 3 << 30 = 3221225472, while "3GB" is
// 3000000000. "99999999999T" would exceed the range of int64, so it gives 0. A unitless "1024" is
// still read as kilobytes, as in the box.
INSTANTIATE_TEST_SUITE_P(
    Rows, CommandLinePartSizeTest,
    ::testing::Values(SizeRow{"Gibi", "3G", 3LL << 30}, SizeRow{"GibiSpelled", "3GiB", 3LL << 30},
                      SizeRow{"Giga", "3GB", 3000000000LL}, SizeRow{"Tebi", "2T", 2LL << 40},
                      SizeRow{"TebiSpelled", "2TiB", 2LL << 40}, SizeRow{"Tera", "2TB", 2000000000000LL},
                      SizeRow{"Mebi", "5M", 5LL << 20}, SizeRow{"Mega", "5MB", 5000000},
                      SizeRow{"TooLarge", "99999999999T", 0}, SizeRow{"BoxText", "1.4Мб.", 1400000},
                      SizeRow{"Kilobytes", "1024", 1048576}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace skarvel
