// SPDX-License-Identifier: GPL-3.0-or-later
// skarvel-cli join as a script sees it.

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

// Each test gets a fresh folder from CliFixture, so parts from one test never reach another.
class CliJoinTest : public testing::CliFixture {
protected:
    // Cuts `name` holding `content` into parts of 100,000 bytes with coreutils.
    void CoreutilsSplit(const std::string& name, const std::string& content, const std::string& prefix) {
        WriteFile(folder / name, content);
        // -d with --numeric-suffixes=1 and -a 3 numbers the parts from 001, e.g. 230000 bytes
        // under prefix "movie." give movie.001 and movie.002 of 100000 bytes each and movie.003 of
        // 30000.
        ASSERT_EQ(RunProgram({"split", "-b", "100000", "-d", "-a", "3", "--numeric-suffixes=1", name, prefix},
                             folder.Path().string())
                      .exitCode,
                  0);
    }
};

// With no EXT and no manifest beside the parts, the joined file takes the extension avi.
TEST_F(CliJoinTest, JoinsCoreutilsPartsIntoTheSameBytes) {
    const std::string content = PatternBytes(230000);
    CoreutilsSplit("source.bin", content, "movie.");
    const ProgramResult result = Cli({"join", "movie.001"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Операция по соединению файлов выполнена! Собранный файл: movie.avi\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(ReadFile(folder / "movie.avi"), content);
}

// Cyrillic names check that non-ASCII paths pass through unchanged; 120000 bytes give two parts.
TEST_F(CliJoinTest, TheTargetFolderAndTheExtensionPlaceTheFile) {
    const std::string content = PatternBytes(120000);
    CoreutilsSplit("фильм.bin", content, "фильм.");
    std::filesystem::create_directory(folder / "готово");
    EXPECT_EQ(Cli({"join", "фильм.001", "mkv", "--to", "готово"}).exitCode, 0);
    EXPECT_EQ(ReadFile(folder / "готово/фильм.mkv"), content);
    // Absolute paths, a trailing slash on --to and the option before the operand must all place
    // the file in the same folder.
    EXPECT_EQ(Cli({"join", "--to", folder / "готово/", folder / "фильм.001"}).exitCode, 0);
    EXPECT_EQ(ReadFile(folder / "готово/фильм.avi"), content);
    EXPECT_FALSE(Exists(folder / "фильм.avi"));
}

// EXT "002" makes the joined name a.002, the second part's own name, so the join refuses with exit
// 1 and the part keeps its bytes.
TEST_F(CliJoinTest, AJoinedNameEqualToAPartIsAWarning) {
    WriteFile(folder / "a.001", "one");
    WriteFile(folder / "a.002", "two");
    const ProgramResult result = Cli({"join", "a.001", "002"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "skarvel-cli: Имя собираемого файла совпадает с именем одной из частей!\n");
    EXPECT_EQ(ReadFile(folder / "a.002"), "two");
}

// Without a terminal the replace question cannot be answered, so the run exits 1 and the existing
// file stays as it was until -f is given.
TEST_F(CliJoinTest, AnExistingJoinedFileIsReplacedOnlyWithForce) {
    WriteFile(folder / "a.001", "new");
    WriteFile(folder / "a.avi", "keep me");
    const ProgramResult refused = Cli({"join", "a.001"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "skarvel-cli: Файл a.avi уже существует. Заменить? (заменить: -f)\n");
    EXPECT_EQ(ReadFile(folder / "a.avi"), "keep me");
    EXPECT_EQ(Cli({"join", "-f", "a.001"}).exitCode, 0);
    EXPECT_EQ(ReadFile(folder / "a.avi"), "new");
}

// Failures from the system exit 2, and the message gives the full path and the system's error
// text.
TEST_F(CliJoinTest, PlatformErrorsExitTwo) {
    ProgramResult missing = Cli({"join", "none.001"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.err,
              "skarvel-cli: Cannot open file \"" + (folder / "none.001") + "\". No such file or directory.\n");
    EXPECT_FALSE(Exists(folder / "none.avi"));

    WriteFile(folder / "a.001", "one");
    // A --to folder that does not exist shows up as a failure to create the joined file inside it.
    ProgramResult noFolder = Cli({"join", "a.001", "--to", "nowhere"});
    EXPECT_EQ(noFolder.exitCode, 2);
    EXPECT_EQ(noFolder.err, "skarvel-cli: Cannot create file \"" + (folder / "nowhere/a.avi") +
                                "\". No such file or directory.\n");
}

}  // namespace
}  // namespace skarvel
