// SPDX-License-Identifier: GPL-3.0-or-later
// Recovery files as a script meets them: split --recovery, join, verify and repair of a
// damaged set, and both ways against Debian's par2 (par2cmdline), the reference every repair
// tool agrees with; those cases skip with a message where par2 is not on PATH. The fixtures
// are a few MiB: par2cmdline takes its time.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "tests/support/CliFixture.h"

namespace skarvel {
namespace {

namespace fs = std::filesystem;
using testing::Exists;
using testing::PatternBytes;
using testing::ProgramResult;
using testing::ReadFile;
using testing::RunProgram;
using testing::WriteFile;

// Searches each PATH entry in order, splitting on ':' and skipping empty entries, and returns the
// first "par2" this process may execute. It returns an empty string when PATH is unset or no entry
// has one, and the par2 tests skip on that.
std::string Par2() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path candidate = fs::path(folder) / "par2";
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

class CliRecoveryTest : public testing::CliFixture {
protected:
    // Lists the names of every ".par2" file directly in the fixture folder, volume files included,
    // since "movie.vol0+1.par2" also ends in ".par2". The list is sorted so it compares equal to a
    // literal list whatever order the directory is read in.
    std::vector<std::string> Par2Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            if (entry.path().extension() == ".par2") names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Maps each name to its bytes, so a whole set can be compared before damage and after repair
    // with one ==.
    std::map<std::string, std::string> Contents(const std::vector<std::string>& names) const {
        std::map<std::string, std::string> contents;
        for (const std::string& name : names) contents[name] = ReadFile(folder / name);
        return contents;
    }
    // One part gone and a range of another overwritten, as a bad disc leaves them.
    void Spoil(const std::string& gone, const std::string& damaged) const {
        // Removing one part gives a missing file. Damaging the other gives a file that is present
        // but has bad blocks, so both kinds of loss are tested.
        fs::remove(folder / gone);
        std::string bytes = ReadFile(folder / damaged);
        // Inverts bytes 100000 to 149999, which changes each of them. The damaged file must be at
        // least 150000 bytes long, which holds for every part this document spoils.
        for (std::size_t i = 100000; i < 150000; ++i) bytes[i] = static_cast<char>(~bytes[i]);
        WriteFile(folder / damaged, bytes);
    }
    // Puts the par2 path found by Par2() in front of the arguments. It runs in the fixture folder
    // so relative set names resolve there.
    ProgramResult RunPar2(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{Par2()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return RunProgram(argv, folder.Path().string());
    }
};

TEST_F(CliRecoveryTest, TheAmountIsPartsOrAShareAndGoesWithTheManifestOnly) {
    WriteFile(folder / "movie.avi", PatternBytes(250000));
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string err;
    } rows[] = {
        {{"split", "--recovery", "1x", "movie.avi", "100K"}, 2, "skarvel-cli: неверный объём данных восстановления: «1x».\n"},
        {{"split", "--recovery", "101%", "movie.avi", "100K"}, 2, "skarvel-cli: неверный объём данных восстановления: «101%».\n"},
        {{"split", "--recovery", "-1", "movie.avi", "100K"}, 2, "skarvel-cli: неверный объём данных восстановления: «-1».\n"},
        {{"split", "--recovery", "1", "--no-manifest", "movie.avi"}, 64,
         "skarvel-cli: --recovery и --no-manifest нельзя указывать вместе\nПодробнее: «skarvel-cli --help».\n"},
        {{"split", "--recovery=1", "--recovery", "2", "movie.avi"}, 64,
         "skarvel-cli: параметр «--recovery» указан больше одного раза\nПодробнее: «skarvel-cli --help».\n"},
        {{"join", "--recovery", "1", "movie.001"}, 64, "skarvel-cli: неизвестный параметр «--recovery»\nПодробнее: «skarvel-cli --help».\n"},
    };
    for (const auto& row : rows) {
        // Index 2 is the recovery value in most rows; it only labels which row failed.
        SCOPED_TRACE(row.arguments[2]);
        const ProgramResult result = Cli(row.arguments);
        EXPECT_EQ(result.exitCode, row.exitCode);
        EXPECT_EQ(result.err, row.err);
        // A refused command, whether it exits 2 or 64, must not have started writing parts.
        EXPECT_FALSE(Exists(folder / "movie.001"));
    }
    // The 250000 bytes in 102400-byte parts make three parts, and an amount of 2 gives the index
    // file plus two volume files.
    ASSERT_EQ(Cli({"split", "--recovery", "2", "movie.avi", "100K"}).exitCode, 0);
    EXPECT_EQ(Par2Files(), (std::vector<std::string>{"movie.par2", "movie.vol0+1.par2", "movie.vol1+1.par2"}));
    // A split over it replaces the earlier set's recovery files before its first part.
    ASSERT_EQ(Cli({"split", "-f", "--recovery", "40%", "movie.avi", "100K"}).exitCode, 0);
    EXPECT_EQ(Par2Files(), (std::vector<std::string>{"movie.par2", "movie.vol0+1.par2"}));
    // Without --recovery the split still writes the index "movie.par2", and the earlier volume
    // files are gone.
    ASSERT_EQ(Cli({"split", "-f", "movie.avi", "100K"}).exitCode, 0);
    EXPECT_EQ(Par2Files(), std::vector<std::string>{"movie.par2"});
    // With --no-manifest there is neither a par2 index nor a ".crc" manifest.
    ASSERT_EQ(Cli({"split", "-f", "--no-manifest", "movie.avi", "100K"}).exitCode, 0);
    EXPECT_TRUE(Par2Files().empty());
    EXPECT_FALSE(Exists(folder / "movie.crc"));
}

TEST_F(CliRecoveryTest, JoinVerifyAndRepairOfADamagedSet) {
    // 2500000 bytes in 1048576-byte parts gives 1048576, 1048576 and 402848 bytes. So movie.003 is
    // long enough for Spoil's range.
    const std::string content = PatternBytes(2500000, 3);
    WriteFile(folder / "movie.avi", content);
    ASSERT_EQ(Cli({"split", "--recovery", "2", "movie.avi", "1M"}).exitCode, 0);
    fs::remove(folder / "movie.avi");
    Spoil("movie.001", "movie.003");
    const ProgramResult verified = Cli({"verify", "movie.002"});
    EXPECT_EQ(verified.exitCode, 1);
    EXPECT_EQ(verified.err,
              "skarvel-cli: Часть файла movie.001 не найдена\nskarvel-cli: Часть файла movie.003 повреждена\n"
              "skarvel-cli: Набор частей повреждён; файлы восстановления могут его восстановить (недостаёт блоков: 2, "
              "в файлах восстановления: 2)!\n");

    // Join rebuilds the missing and damaged parts from the recovery files and reports each one on
    // standard error. It still exits 0.
    const ProgramResult joined = Cli({"join", "movie.002"});
    EXPECT_EQ(joined.exitCode, 0) << joined.err;
    EXPECT_EQ(joined.out, "Операция по соединению файлов выполнена! Собранный файл: movie.avi\n");
    EXPECT_EQ(joined.err, "skarvel-cli: Часть файла movie.001 восстановлена по файлам восстановления\n"
                          "skarvel-cli: Часть файла movie.003 восстановлена по файлам восстановления\n");
    // Uses EXPECT_TRUE rather than EXPECT_EQ so that a failure does not print megabytes of
    // content.
    EXPECT_TRUE(ReadFile(folder / "movie.avi") == content);

    const ProgramResult repaired = Cli({"repair", "movie.002"});
    EXPECT_EQ(repaired.exitCode, 0) << repaired.err;
    EXPECT_EQ(repaired.out, "Части файла восстановлены: movie.001, movie.003\n");
    // Once repair has rewritten movie.001, it exists again and can itself name the set.
    EXPECT_EQ(Cli({"verify", "movie.001"}).exitCode, 0);
    EXPECT_EQ(Cli({"repair", "-q", "movie.001"}).out, "");

    fs::remove(folder / "movie.001");
    fs::remove(folder / "movie.002");
    fs::remove(folder / "movie.003");
    // With all three parts gone, three blocks are missing against two recovery blocks, so repair
    // must fail with exit 1.
    const ProgramResult beyond = Cli({"repair", "movie.001"});
    EXPECT_EQ(beyond.exitCode, 1);
    EXPECT_TRUE(beyond.err.ends_with("skarvel-cli: Части не восстановить: недостаёт блоков: 3, а в файлах восстановления их 2!\n"))
        << beyond.err;
    // The index goes first, then whatever volume files Par2Files still lists. The last repair then
    // finds no recovery files at all.
    fs::remove(folder / "movie.par2");
    for (const std::string& name : Par2Files()) fs::remove(folder / name);
    EXPECT_EQ(Cli({"repair", "movie.001"}).err, "skarvel-cli: Не найдены файлы восстановления movie.par2!\n");
}

TEST_F(CliRecoveryTest, Par2VerifiesAndRepairsASetWeSplit) {
    if (Par2().empty()) GTEST_SKIP() << "par2 (Debian's par2cmdline) is not on PATH";
    // A Cyrillic name, as UTF-8, which par2 keeps byte for byte.
    const std::string film = "\xd1\x84\xd0\xb8\xd0\xbb\xd1\x8c\xd0\xbc";
    // 3300000 bytes in 1 MiB parts gives four parts. The last is 154272 bytes, just enough for
    // Spoil's range ending at 150000.
    WriteFile(folder / (film + ".avi"), PatternBytes(3300000, 7));
    ASSERT_EQ(Cli({"split", "--recovery", "2", film + ".avi", "1M"}).exitCode, 0);
    const std::vector<std::string> parts{film + ".001", film + ".002", film + ".003", film + ".004"};
    const auto original = Contents(parts);
    const ProgramResult verified = RunPar2({"verify", film + ".par2"});
    EXPECT_EQ(verified.exitCode, 0) << verified.out << verified.err;
    // "All files are correct" is par2cmdline's own verdict line. The exit code alone does not
    // distinguish a set it found whole.
    EXPECT_NE(verified.out.find("All files are correct"), std::string::npos) << verified.out;

    Spoil(parts[1], parts[3]);
    const ProgramResult repaired = RunPar2({"repair", film + ".par2"});
    EXPECT_EQ(repaired.exitCode, 0) << repaired.out << repaired.err;
    EXPECT_TRUE(Contents(parts) == original);
}

// A coreutils set that par2 protected under its own base name, with the extension (as
// `par2 create arch.7z.par2 arch.7z.0*` makes it) or without.
TEST_F(CliRecoveryTest, WeJoinVerifyAndRepairASetPar2Protected) {
    if (Par2().empty()) GTEST_SKIP() << "par2 (Debian's par2cmdline) is not on PATH";
    const std::string stem = "\xd0\xb0\xd1\x80\xd1\x85\xd0\xb8\xd0\xb2";  // архив
    // The par2 files are named either "архив.7z.par2" or "архив.par2". The tool must find them
    // from a part name either way.
    for (const std::string& base : {stem + ".7z", stem}) {
        SCOPED_TRACE(base);
        // Empties the folder so each round starts without the previous round's parts, par2 files
        // or joined output.
        for (const auto& entry : fs::directory_iterator(folder.Path())) fs::remove_all(entry.path());
        const std::string content = PatternBytes(3000000, 13);
        WriteFile(folder / (stem + ".7z"), content);
        // Uses coreutils split into 1000000-byte parts with three-digit suffixes from 001, giving
        // three equal parts with no empty fourth.
        ASSERT_EQ(RunProgram({"split", "-b", "1000000", "-d", "-a", "3", "--numeric-suffixes=1", stem + ".7z", stem + ".7z."},
                             folder.Path().string())
                      .exitCode,
                  0);
        fs::remove(folder / (stem + ".7z"));
        const std::vector<std::string> parts{stem + ".7z.001", stem + ".7z.002", stem + ".7z.003"};
        // Uses par2cmdline with 65536-byte blocks and 40 recovery blocks. After Spoil, the removed
        // part lacks ceil(1000000/65536) = 16 blocks. The damaged bytes 100000 to 149999 touch
        // blocks 1 and 2 of the third part. That makes 18 blocks needed, within the 40 available.
        std::vector<std::string> create{"create", "-q", "-s65536", "-c40", base + ".par2"};
        create.insert(create.end(), parts.begin(), parts.end());
        const ProgramResult made = RunPar2(create);
        ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
        const auto original = Contents(parts);
        Spoil(parts[0], parts[2]);

        // Names the middle part, the only one left intact, to show that any surviving part leads
        // to the set.
        const ProgramResult verified = Cli({"verify", parts[1]});
        EXPECT_EQ(verified.exitCode, 1);
        EXPECT_NE(verified.err.find("файлы восстановления могут его восстановить"), std::string::npos) << verified.err;
        const ProgramResult joined = Cli({"join", parts[1]});
        EXPECT_EQ(joined.exitCode, 0) << joined.err;
        EXPECT_TRUE(ReadFile(folder / (stem + ".7z")) == content);
        // Repair is given the removed part's name, so the set must be found from a name that no
        // longer exists on disk.
        const ProgramResult repaired = Cli({"repair", parts[0]});
        EXPECT_EQ(repaired.exitCode, 0) << repaired.err;
        EXPECT_TRUE(Contents(parts) == original);
        // par2cmdline itself must accept the set our repair wrote back.
        EXPECT_EQ(RunPar2({"verify", "-q", base + ".par2"}).exitCode, 0);
    }
}

}  // namespace
}  // namespace skarvel
