// SPDX-License-Identifier: GPL-3.0-or-later
// skarvel-cli's command line as coreutils users expect it: one line for a wrong call, --help,
// --version, `--`, and options before or after the operands.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/CliFixture.h"

namespace skarvel {
namespace {

using testing::ProgramResult;
using testing::ReadFile;
using testing::WriteFile;

// The texts as written, as the tests run them (C.UTF-8); CliLanguageTest has them in English.
constexpr const char* kTryHelp = "Подробнее: «skarvel-cli --help».\n";

// name must be a valid test-name suffix, because both PrintTo and the name generator below use it
// as it stands.
struct UsageRow {
    const char* name;
    std::vector<std::string> arguments;
    std::string complaint;  // the first line after "skarvel-cli: "
};

// GoogleTest finds this overload by argument-dependent lookup and prints a failing row by its name
// instead of its raw bytes.
void PrintTo(const UsageRow& row, std::ostream* out) { *out << row.name; }

class WrongCallTest : public testing::CliFixture, public ::testing::WithParamInterface<UsageRow> {};

// 64 is the sysexits usage code. The check on a.avi shows that a wrong call writes nothing, even
// when a.001 would be joinable.
TEST_P(WrongCallTest, SaysWhatIsWrongInOneLineAndExitsSixtyFour) {
    WriteFile(folder / "a.001", "one");
    const ProgramResult result = Cli(GetParam().arguments);
    EXPECT_EQ(result.exitCode, 64);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "skarvel-cli: " + GetParam().complaint + "\n" + kTryHelp);
    EXPECT_FALSE(testing::Exists(folder / "a.avi"));
}

// The lambda names each instantiated test after its row, e.g.
// WrongCallTest.SaysWhatIsWrongInOneLineAndExitsSixtyFour/ToTwice.
INSTANTIATE_TEST_SUITE_P(
    Rows, WrongCallTest,
    ::testing::Values(
        UsageRow{"NoCommand", {}, "не указана команда"},
        UsageRow{"UnknownCommand", {"cut", "a"}, "неизвестная команда «cut»"},
        UsageRow{"UnknownProgramOption", {"--fast"}, "неизвестный параметр «--fast»"},
        UsageRow{"SplitWithoutFile", {"split"}, "не хватает операнда"},
        UsageRow{"SplitExtraOperand", {"split", "a", "b", "c"}, "лишний операнд «c»"},
        UsageRow{"UnknownLongOption", {"split", "--fast", "a"}, "неизвестный параметр «--fast»"},
        UsageRow{"UnknownShortOption", {"join", "-x", "a.001"}, "неверный параметр -- «x»"},
        UsageRow{"PartsWithoutCount", {"split", "a", "-n"}, "параметру нужно значение -- «n»"},
        UsageRow{"PartsAndSize", {"split", "-n", "3", "a", "10M"}, "SIZE и --parts нельзя указывать вместе"},
        UsageRow{"NoManifestIsForSplit", {"join", "--no-manifest", "a.001"}, "неизвестный параметр «--no-manifest»"},
        UsageRow{"ToWithoutFolder", {"join", "a.001", "--to"}, "параметру «--to» нужно значение"},
        UsageRow{"ToTwice", {"join", "a.001", "--to", "x", "--to=y"}, "параметр «--to» указан больше одного раза"},
        UsageRow{"ToEmpty", {"join", "--to=", "a.001"}, "параметру «--to» нужна папка"},
        UsageRow{"JoinExtraOperand", {"join", "a.001", "avi", "extra"}, "лишний операнд «extra»"},
        UsageRow{"ForceIsNotForVerify", {"verify", "-f", "a.001"}, "неверный параметр -- «f»"},
        UsageRow{"VerifyExtraOperand", {"verify", "a.001", "b.001"}, "лишний операнд «b.001»"}),
    [](const auto& info) { return std::string(info.param.name); });

class CliCommandLineTest : public testing::CliFixture {};

// Help is asked for alone, after a command, and after an operand. Each must print the usage,
// including the join synopsis, on standard output and leave standard error empty.
TEST_F(CliCommandLineTest, HelpAndVersionGoToStandardOutput) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"-h"}, {"join", "--help"}, {"split", "a", "-h"}}) {
        // The trace shows only the first argument, so the last case reads as "split".
        SCOPED_TRACE(arguments.front());
        const ProgramResult help = Cli(arguments);
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_NE(help.out.find("skarvel-cli join [-f] [-q] [-c] [--no-check] [--to DIR] FIRST_PART [EXT]"), std::string::npos);
        EXPECT_EQ(help.err, "");
    }
    const ProgramResult version = Cli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // SKARVEL_VERSION is joined to the literals by string concatenation, so the build must define
    // it as a string literal.
    EXPECT_EQ(version.out, "skarvel-cli " SKARVEL_VERSION "\n");
}

// --to is given both as --to=x and as --to y, each after the operands.
TEST_F(CliCommandLineTest, OptionsMayFollowTheOperandsAndTakeTheirValueEitherWay) {
    WriteFile(folder / "a.001", "one");
    std::filesystem::create_directories(folder / "x");
    std::filesystem::create_directories(folder / "y");
    EXPECT_EQ(Cli({"join", "a.001", "--to=x"}).exitCode, 0);
    EXPECT_EQ(ReadFile(folder / "x/a.avi"), "one");
    // -q leaves standard output empty even on success; mkv as the second operand sets the
    // extension.
    EXPECT_EQ(Cli({"join", "-q", "a.001", "mkv", "--to", "y"}).out, "");
    EXPECT_EQ(ReadFile(folder / "y/a.mkv"), "one");
}

}  // namespace
}  // namespace skarvel
