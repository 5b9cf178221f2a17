// SPDX-License-Identifier: GPL-3.0-or-later
// The part set's manifest as a script meets it: written by split, used and checked by join,
// checked alone by verify.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/CliFixture.h"
#include "tests/support/UnusableManifests.h"

namespace skarvel {
namespace {

using testing::Exists;
using testing::PatternBytes;
using testing::ProgramResult;
using testing::ReadFile;
using testing::RunProgram;
using testing::WriteFile;

class CliManifestTest : public testing::CliFixture {
protected:
    // movie.avi of 2.5 parts of 64 KiB, split, its manifest beside the parts.
    void SplitMovie() {
        content = PatternBytes(163840);
        WriteFile(folder / "movie.avi", content);
        ASSERT_EQ(Cli({"split", "movie.avi", "64"}).exitCode, 0);
        std::filesystem::remove(folder / "movie.avi");
    }

    std::string content;
};

TEST_F(CliManifestTest, SplitWritesItUnlessToldNot) {
    SplitMovie();
    const std::string manifest = ReadFile(folder / "movie.crc");
    EXPECT_EQ(manifest.substr(0, 36), "filename=movie.avi\r\nsize=163840\r\ncrc");
    WriteFile(folder / "data", "x");
    EXPECT_EQ(Cli({"split", "--no-manifest", "data"}).exitCode, 0);
    EXPECT_FALSE(Exists(folder / "data.crc"));
}

TEST_F(CliManifestTest, JoinWithoutAnExtensionTakesTheRecordedName) {
    WriteFile(folder / "disk.iso", PatternBytes(3000));
    ASSERT_EQ(Cli({"split", "disk.iso", "1"}).exitCode, 0);
    std::filesystem::remove(folder / "disk.iso");
    const ProgramResult result = Cli({"join", "disk.001"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadFile(folder / "disk.iso"), PatternBytes(3000));
    EXPECT_FALSE(Exists(folder / "disk.avi"));
}

TEST_F(CliManifestTest, JoinRefusesABrokenSetAndNamesLeftovers) {
    SplitMovie();
    WriteFile(folder / "movie.004", "left over from an earlier split");
    const ProgramResult withLeftover = Cli({"join", "movie.001", "avi"});
    EXPECT_EQ(withLeftover.exitCode, 0);
    EXPECT_EQ(withLeftover.err, "skarvel-cli: Части после конца набора не соединены: movie.004\n");
    EXPECT_EQ(ReadFile(folder / "movie.avi"), content);

    std::filesystem::rename(folder / "movie.002", folder / "aside");
    const ProgramResult missing = Cli({"join", "-f", "movie.001", "mkv"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "skarvel-cli: Не найдена часть файла: movie.002!\n");
    EXPECT_FALSE(Exists(folder / "movie.mkv"));
}

TEST_F(CliManifestTest, JoinReportsAWrongSumWithBothValues) {
    SplitMovie();
    std::string part = ReadFile(folder / "movie.003");
    part[0] ^= 0x40;
    WriteFile(folder / "movie.003", part);
    const ProgramResult result = Cli({"join", "movie.001", "avi"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("skarvel-cli: Ожидалось: размер 163840, CRC-32 "), std::string::npos);
    EXPECT_NE(result.err.find("; получено: размер 163840, CRC-32 "), std::string::npos);
    EXPECT_TRUE(result.err.ends_with("skarvel-cli: Контрольная сумма собранного файла не совпадает!\n"));
    EXPECT_TRUE(Exists(folder / "movie.avi"));  // kept: the user decides
}

// A manifest that is there but cannot be used stops the join before anything is written,
// unless --no-check is given; verify tells it as its problem.
class CliUnusableManifestTest : public testing::CliFixture,
                                public ::testing::WithParamInterface<testing::UnusableManifest> {};

TEST_P(CliUnusableManifestTest, StopsTheJoinUnlessNoCheckIsGivenAndIsVerifysProblem) {
    WriteFile(folder / "a.001", "one");
    WriteFile(folder / "a.002", "two");
    GetParam().make(folder / "a.crc");
    const std::string problem = "Файл контрольной суммы a.crc не прочитан (" + std::string(GetParam().reason) + ")";

    const ProgramResult refused = Cli({"join", "-f", "a.001"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err,
              "skarvel-cli: " + problem + ". Соединить без проверки? (соединить без проверки: --no-check)\n");
    EXPECT_FALSE(Exists(folder / "a.avi"));

    const ProgramResult verified = Cli({"verify", "a.001"});
    EXPECT_EQ(verified.exitCode, 1);
    EXPECT_EQ(verified.err, "skarvel-cli: " + problem + "!\n");
    EXPECT_EQ(verified.out, "");

    const ProgramResult unchecked = Cli({"join", "--no-check", "a.001"});
    EXPECT_EQ(unchecked.exitCode, 0) << unchecked.err;
    EXPECT_EQ(unchecked.err, "");
    EXPECT_EQ(unchecked.out, "Операция по соединению файлов выполнена! Собранный файл: a.avi\n");
    EXPECT_EQ(ReadFile(folder / "a.avi"), "onetwo");
}

INSTANTIATE_TEST_SUITE_P(Rows, CliUnusableManifestTest, ::testing::ValuesIn(testing::UnusableManifests()),
                         [](const auto& info) { return std::string(info.param.name); });

// A recorded name that would land hidden (a planted ".bashrc") loses its leading full stop,
// so that even -f replaces nothing of that name; the completion line tells the file written.
TEST_F(CliManifestTest, ARecordedHiddenNameNeverReplacesTheHiddenFile) {
    WriteFile(folder / ".bashrc", "the user's own");
    WriteFile(folder / "a.001", "evil");
    WriteFile(folder / "a.crc", "filename=.bashrc\r\nsize=4\r\ncrc32=8DFB3152\r\n");
    const ProgramResult result = Cli({"join", "-f", "a.001"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Операция по соединению файлов выполнена! Собранный файл: bashrc\n");
    EXPECT_EQ(ReadFile(folder / ".bashrc"), "the user's own");
    EXPECT_EQ(ReadFile(folder / "bashrc"), "evil");
}

// Control characters of a name from outside never reach the terminal: not in a question, an
// error, verify's line or the completion line.
// The join without EXT gives the split's source name back byte for byte, whatever it is.
TEST_F(CliManifestTest, NamesComeBackAsTheyWent) {
    for (const std::string& name : {std::string("caf\xe9.bin"), std::string("\xff\xfe.bin"), std::string("a\\b.bin")}) {
        SCOPED_TRACE(name);
        testing::TempFolder here;
        WriteFile(here / name, "contents");
        ASSERT_EQ(testing::RunProgram(CommandLine({"split", name}), here.Path().string()).exitCode, 0);
        std::filesystem::rename(here / name, here / "original");
        const std::string firstPart = name.substr(0, name.rfind('.')) + ".001";
        const ProgramResult joined = testing::RunProgram(CommandLine({"join", firstPart}), here.Path().string());
        EXPECT_EQ(joined.exitCode, 0) << joined.err;
        EXPECT_EQ(ReadFile(here / name), "contents");
    }
}

// A name that turns the direction of what follows it ("\u202Etxt.exe" shows as "exe.txt")
// shows its marks as question marks too.
TEST_F(CliManifestTest, DirectionMarksOfNamesFromOutsideShowAsQuestionMarks) {
    const std::string recorded = "\u202Egpj.exe\u2066\u200F.bin";
    WriteFile(folder / "a.001", "evil");
    WriteFile(folder / "a.crc", "filename=" + recorded + "\r\nsize=4\r\ncrc32=8DFB3152\r\n");
    const ProgramResult verified = Cli({"verify", "a.001"});
    EXPECT_EQ(verified.out, "ok: ?gpj.exe??.bin, 4 байт, частей: 1, CRC-32 8DFB3152\n");
}

TEST_F(CliManifestTest, ControlCharactersOfNamesFromOutsideShowAsQuestionMarks) {
    const std::string recorded = "\x1b]0;PWNED\x07\xC2\x9Bx.bin";  // a window title, then a C1 CSI
    const std::string shown = "?]0;PWNED??x.bin";
    WriteFile(folder / "a.001", "evil");
    WriteFile(folder / "a.crc", "filename=" + recorded + "\r\nsize=4\r\ncrc32=8DFB3152\r\n");
    WriteFile(folder / recorded, "there before");

    const ProgramResult declined = Cli({"join", "a.001"});
    EXPECT_EQ(declined.exitCode, 1);
    EXPECT_EQ(declined.err, "skarvel-cli: Файл " + shown + " уже существует. Заменить? (заменить: -f)\n");
    EXPECT_EQ(ReadFile(folder / recorded), "there before");

    const ProgramResult verified = Cli({"verify", "a.001"});
    EXPECT_EQ(verified.out, "ok: " + shown + ", 4 байт, частей: 1, CRC-32 8DFB3152\n");

    const ProgramResult joined = Cli({"join", "-f", "a.001"});
    EXPECT_EQ(joined.out, "Операция по соединению файлов выполнена! Собранный файл: " + shown + "\n");

    // A part's name, not even UTF-8, in an error.
    const ProgramResult missing = Cli({"join", "b\xFF\x1b[2J.001", "avi"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.err,
              "skarvel-cli: Cannot open file \"" + (folder / "b??[2J.001") + "\". No such file or directory.\n");
}

TEST_F(CliManifestTest, VerifyTellsASoundSetAndEachKindOfProblem) {
    SplitMovie();
    const ProgramResult sound = Cli({"verify", "movie.001"});
    EXPECT_EQ(sound.exitCode, 0) << sound.err;
    EXPECT_TRUE(sound.out.starts_with("ok: movie.avi, 163840 байт, частей: 3, CRC-32 ")) << sound.out;
    EXPECT_FALSE(Exists(folder / "movie.avi"));  // nothing written

    std::string part = ReadFile(folder / "movie.002");
    part[65535] ^= 0x01;  // its last byte
    WriteFile(folder / "movie.002", part);
    const ProgramResult corrupted = Cli({"verify", "movie.001"});
    EXPECT_EQ(corrupted.exitCode, 1);
    EXPECT_TRUE(corrupted.err.ends_with("Контрольная сумма частей файла не совпадает!\n"));

    // The index every split writes names the parts at fault; with no recovery data in it, the
    // manifest's problem stays the outcome.
    std::filesystem::resize_file(folder / "movie.002", 65537);
    EXPECT_EQ(Cli({"verify", "movie.001"}).err, "skarvel-cli: Часть файла movie.002 повреждена\n"
                                                "skarvel-cli: Часть файла movie.002 не подходит к остальным частям!\n");
    std::filesystem::remove(folder / "movie.003");
    EXPECT_EQ(Cli({"verify", "movie.001"}).err, "skarvel-cli: Часть файла movie.002 повреждена\n"
                                                "skarvel-cli: Часть файла movie.003 не найдена\n"
                                                "skarvel-cli: Не найдена часть файла: movie.003!\n");
    std::filesystem::remove(folder / "movie.par2");
    EXPECT_EQ(Cli({"verify", "movie.001"}).err, "skarvel-cli: Не найдена часть файла: movie.003!\n");
    std::filesystem::remove(folder / "movie.crc");
    const ProgramResult none = Cli({"verify", "movie.001"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.err, "skarvel-cli: Не найден файл контрольной суммы movie.crc!\n");
}

// Parts cut by another tool, with a manifest in the form two-panel file managers write.
TEST_F(CliManifestTest, AHandWrittenManifestOfTheOtherToolsIsRead) {
    WriteFile(folder / "film.bin", PatternBytes(2500000));
    ASSERT_EQ(RunProgram({"split", "-b", "1000000", "-d", "-a", "3", "--numeric-suffixes=1", "film.bin", "film."},
                         folder.Path().string())
                  .exitCode,
              0);
    const ProgramResult sum = RunProgram({"sh", "-c", "gzip -c film.bin | tail -c 8 | od -An -tx4 | tr -d ' \\n'"},
                                         folder.Path().string());
    ASSERT_EQ(sum.exitCode, 0);
    // gzip's trailer holds the CRC-32, little-endian, first; od prints it as one word.
    std::string crc = sum.out.substr(0, 8);
    for (char& c : crc) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    WriteFile(folder / "film.crc", "\xEF\xBB\xBF" "filename=film.bin\nSize=2500000\nCRC32=" + crc + "\nunknown=1\n");
    const ProgramResult result = Cli({"verify", "film.001"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "ok: film.bin, 2500000 байт, частей: 3, CRC-32 " + crc + "\n");
}

}  // namespace
}  // namespace skarvel
