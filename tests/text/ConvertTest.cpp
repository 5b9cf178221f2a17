// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Convert.h"

#include <gtest/gtest.h>

#include "base/Errors.h"

namespace skarvel {
namespace {

// One StrToInt case: the value is left empty where the text must be refused.
struct IntegerRow {
    const char* name;
    const char* text;
    std::optional<std::int32_t> value;
};

// Lets GoogleTest print the row's name rather than its bytes in failure messages.
void PrintTo(const IntegerRow& row, std::ostream* out) { *out << row.name; }

class StrToIntTest : public ::testing::TestWithParam<IntegerRow> {};

TEST_P(StrToIntTest, ConvertsOrRefuses) {
    // An empty optional stands for refusal, so each row checks both the value and whether the text
    // is accepted at all.
    EXPECT_EQ(TryStrToInt(GetParam().text), GetParam().value);
}

// The rows show that leading blanks are accepted but a trailing blank or a tab is refused. Hex is
// taken as a 32-bit pattern: "$FFFFFFFF" gives -1 and "0x80000000" gives the smallest value, while
// nine hex digits are refused. The smallest value is written -2147483647 - 1 because 2147483648
// does not fit in int. The last argument names each test after its row, so row names must stay
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Rows, StrToIntTest,
    ::testing::Values(IntegerRow{"Plain", "1024", 1024},
                      IntegerRow{"LeadingZeros", "0010", 10},
                      IntegerRow{"Zero", "000", 0},
                      IntegerRow{"LeadingBlanks", "   42", 42},
                      IntegerRow{"Plus", "+7", 7},
                      IntegerRow{"Minus", "-5", -5},
                      IntegerRow{"Largest", "2147483647", 2147483647},
                      IntegerRow{"Smallest", "-2147483648", -2147483647 - 1},
                      IntegerRow{"DollarHex", "$FF", 255},
                      IntegerRow{"XHex", "x1f", 31},
                      IntegerRow{"UpperXHex", "X10", 16},
                      IntegerRow{"ZeroXHex", "0x10", 16},
                      IntegerRow{"HexIsA32BitPattern", "$FFFFFFFF", -1},
                      IntegerRow{"HexHighBit", "0x80000000", -2147483647 - 1},
                      IntegerRow{"NegatedHex", "-$10", -16},
                      IntegerRow{"AboveLargest", "2147483648", std::nullopt},
                      IntegerRow{"BelowSmallest", "-2147483649", std::nullopt},
                      IntegerRow{"TenDigitsAbove", "9999999999", std::nullopt},
                      IntegerRow{"NineHexDigits", "$100000000", std::nullopt},
                      IntegerRow{"TrailingBlank", "12 ", std::nullopt},
                      IntegerRow{"Empty", "", std::nullopt},
                      IntegerRow{"BlanksOnly", "   ", std::nullopt},
                      IntegerRow{"SignOnly", "-", std::nullopt},
                      IntegerRow{"TwoSigns", "+-1", std::nullopt},
                      IntegerRow{"DollarOnly", "$", std::nullopt},
                      IntegerRow{"ZeroXOnly", "0x", std::nullopt},
                      IntegerRow{"Letters", "1a", std::nullopt},
                      IntegerRow{"UnitWithoutPoint", "10Мб", std::nullopt},
                      IntegerRow{"Tab", "\t1", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// StrToInt throws instead of returning nothing, and its message quotes the text as given, Cyrillic
// included.
TEST(StrToInt, RaisesTheConversionErrorWithTheText) {
    try {
        StrToInt("10Мб");
        FAIL() << "no error";
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "'10Мб' is not a valid integer value");
    }
}

struct FullStopRow {
    const char* name;
    const char* message;
    const char* shown;
};

void PrintTo(const FullStopRow& row, std::ostream* out) { *out << row.name; }

class FullStopTest : public ::testing::TestWithParam<FullStopRow> {};

// The rows fit a rule set by the point's own code: a point is added only when the last character's
// code lies above '.' (0x2E). So '/' (0x2F), letters, digits and Cyrillic get one, while '!', ')',
// quotes, a blank and '.' itself do not.
TEST_P(FullStopTest, AddsAPointOnlyAfterCharactersAboveIt) {
    EXPECT_EQ(WithClosingFullStop(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FullStopTest,
    ::testing::Values(FullStopRow{"Empty", "", ""},
                      FullStopRow{"Letter", "Stream read error", "Stream read error."},
                      FullStopRow{"Digit", "I/O error 5", "I/O error 5."},
                      FullStopRow{"Cyrillic", "Файл уже используется", "Файл уже используется."},
                      FullStopRow{"Exclamation", "Готово!", "Готово!"},
                      FullStopRow{"Parenthesis", "(x)", "(x)"},
                      FullStopRow{"Quote", "'a' is \"b\"", "'a' is \"b\""},
                      FullStopRow{"Apostrophe", "it's '", "it's '"},
                      FullStopRow{"Blank", "text ", "text "},
                      FullStopRow{"Point", "done.", "done."},
                      FullStopRow{"Slash", "a/", "a/."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InOutError, TextsFollowTheCode) {
    // Codes 2 to 5 have their own texts, while 21 shows as "I/O error" followed by its number.
    EXPECT_STREQ(EInOutError(2).what(), "File not found");
    EXPECT_STREQ(EInOutError(3).what(), "Invalid filename");
    EXPECT_STREQ(EInOutError(4).what(), "Too many open files");
    EXPECT_STREQ(EInOutError(5).what(), "File access denied");
    EXPECT_STREQ(EInOutError(21).what(), "I/O error 21");
}

}  // namespace
}  // namespace skarvel
