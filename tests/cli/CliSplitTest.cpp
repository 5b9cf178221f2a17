// skarvel-cli split as a script sees it: the texts, the exit codes, the files left behind.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/CliFixture.h"

namespace skarvel {
namespace {

using testing::Exists;
using testing::PatternBytes;
using testing::ProgramResult;
using testing::ReadFile;
using testing::RunProgram;
using testing::WriteFile;

class CliSplitTest : public testing::CliFixture {
protected:};

TEST_F(CliSplitTest, GivesTheSamePartsAsCoreutils) {
    WriteFile(folder / "movie.avi", PatternBytes(25000000));
    const ProgramResult result = Cli({"split", "movie.avi", "10Мб."});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Операция по разрезки файлов завершена!\n");
    EXPECT_EQ(result.err, "");  // no progress when standard error is no terminal

    ASSERT_EQ(RunProgram({"split", "-b", "10000000", "-d", "-a", "3", "--numeric-suffixes=1",
                          "movie.avi", "coreutils."},
                         folder.Path().string())
                  .exitCode,
              0);
    for (const char* number : {"001", "002", "003"}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(ReadFile(folder / ("movie." + std::string(number))),
                  ReadFile(folder / ("coreutils." + std::string(number))));
    }
    EXPECT_EQ(std::filesystem::file_size(folder / "movie.003"), 5000000u);
    EXPECT_FALSE(Exists(folder / "movie.004"));
}

TEST_F(CliSplitTest, TheDefaultSizeIsTenMegabytesAndAnExactMultipleEndsEmpty) {
    testing::WriteSparseFile(folder / "data", 20000000);
    EXPECT_EQ(Cli({"split", "data"}).exitCode, 0);
    EXPECT_EQ(std::filesystem::file_size(folder / "data.002"), 10000000u);
    EXPECT_EQ(std::filesystem::file_size(folder / "data.003"), 0u);
}

TEST_F(CliSplitTest, AnInvalidSizeIsAWarningAndWritesNothing) {
    WriteFile(folder / "movie.avi", "abc");
    for (const char* size : {"0", "000", "", "50Мб.", "-1"}) {
        SCOPED_TRACE(size);
        const ProgramResult result = Cli({"split", "movie.avi", size});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "Размер частей файла указан неверно!\n");
        EXPECT_FALSE(Exists(folder / "movie.001"));
    }
}

TEST_F(CliSplitTest, PlatformErrorsGetTheFullStopRuleAndExitTwo) {
    WriteFile(folder / "name.001", "keep me");
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    const Case cases[] = {
        {{"split", "movie.avi", "10Мб"}, "'10Мб' is not a valid integer value.\n"},
        {{"split", "missing.avi"},
         "Cannot open file \"" + (folder / "missing.avi") + "\". No such file or directory.\n"},
        {{"split", "name.001", "1"},
         "Cannot create file \"" + (folder / "name.001") + "\". Файл уже используется.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const ProgramResult result = Cli(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err, c.err);
    }
    EXPECT_EQ(ReadFile(folder / "name.001"), "keep me");
}

TEST_F(CliSplitTest, WrongUsageExitsSixtyFourAndHelpZero) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"split"}, {"split", "a", "b", "c"}, {"cut", "a"}}) {
        const ProgramResult result = Cli(arguments);
        EXPECT_EQ(result.exitCode, 64);
        EXPECT_NE(result.err.find("skarvel-cli split FILE [SIZE]"), std::string::npos);
    }
    const ProgramResult help = Cli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("skarvel-cli join FIRST_PART [EXT] [--to DIR]"), std::string::npos);
}

}  // namespace
}  // namespace skarvel
