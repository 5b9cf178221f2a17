// SPDX-License-Identifier: GPL-3.0-or-later
// skarvel-cli split as a script sees it: the texts, the exit codes, the files left behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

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

using CliSplitTest = testing::CliFixture;

TEST_F(CliSplitTest, GivesTheSamePartsAsCoreutils) {
    // Two and a half parts of a preset; the default size is another test's.
    WriteFile(folder / "movie.avi", PatternBytes(1638400));
    const ProgramResult result = Cli({"split", "movie.avi", "640Кб."});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Операция по разрезки файлов завершена!\n");
    EXPECT_EQ(result.err, "");  // no progress when standard error is no terminal

    ASSERT_EQ(RunProgram({"split", "-b", "655360", "-d", "-a", "3", "--numeric-suffixes=1",
                          "movie.avi", "coreutils."},
                         folder.Path().string())
                  .exitCode,
              0);
    for (const char* number : {"001", "002", "003"}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(ReadFile(folder / ("movie." + std::string(number))),
                  ReadFile(folder / ("coreutils." + std::string(number))));
    }
    EXPECT_EQ(std::filesystem::file_size(folder / "movie.003"), 327680u);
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
        const ProgramResult result = Cli({"split", "movie.avi", "--", size});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "skarvel-cli: Размер частей файла указан неверно!\n");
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
        {{"split", "movie.avi", "10Мб"}, "skarvel-cli: '10Мб' is not a valid integer value.\n"},
        // -n reads decimal digits only, as coreutils does.
        {{"split", "movie.avi", "-n", "three"}, "skarvel-cli: invalid number of chunks: 'three'\n"},
        {{"split", "movie.avi", "-n", "0x10"}, "skarvel-cli: invalid number of chunks: '0x10'\n"},
        {{"split", "movie.avi", "-n", "$10"}, "skarvel-cli: invalid number of chunks: '$10'\n"},
        {{"split", "movie.avi", "-n", " 3"}, "skarvel-cli: invalid number of chunks: ' 3'\n"},
        {{"split", "missing.avi"},
         "skarvel-cli: Cannot open file \"" + (folder / "missing.avi") + "\". No such file or directory.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const ProgramResult result = Cli(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err, c.err);
    }
}

// A source at one of its own part names would be written over before it is read: refused
// before anything is written.
TEST_F(CliSplitTest, ASourceAtOneOfItsOwnPartNamesIsRefused) {
    WriteFile(folder / "name.001", "keep me");
    WriteFile(folder / "x.002", "keep me too");
    for (const auto& [name, count] : {std::pair{"name.001", "1"}, {"x.002", "3"}}) {
        SCOPED_TRACE(name);
        const ProgramResult result = Cli({"split", "-n", count, name});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, std::string("skarvel-cli: Файл ") + name +
                                  " — одна из его собственных частей: переименуйте его перед разрезкой!\n");
    }
    EXPECT_EQ(ReadFile(folder / "name.001"), "keep me");
    EXPECT_EQ(ReadFile(folder / "x.002"), "keep me too");
    EXPECT_FALSE(Exists(folder / "x.001"));
    EXPECT_FALSE(Exists(folder / "x.crc"));
}

// The sizes a script may give: the box's texts, bytes with split -b's suffixes, a count of parts.
TEST_F(CliSplitTest, SizesInEveryFormGiveTheirParts) {
    testing::WriteSparseFile(folder / "data", 3000000);
    struct Case {
        std::vector<std::string> size;
        std::vector<std::uintmax_t> parts;
    };
    const Case cases[] = {
        {{"1.4Мб."}, {1400000, 1400000, 200000}},
        {{"1024"}, {1048576, 1048576, 902848}},
        {{"1M"}, {1048576, 1048576, 902848}},
        {{"1MiB"}, {1048576, 1048576, 902848}},
        {{"1MB"}, {1000000, 1000000, 1000000, 0}},
        {{"1000k"}, {1024000, 1024000, 952000}},
        {{"1000kB"}, {1000000, 1000000, 1000000, 0}},
        {{"-n", "3"}, {1000000, 1000000, 1000000}},
        {{"--parts=2"}, {1500000, 1500000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.front());
        std::vector<std::string> arguments{"split", "-f", "data"};
        arguments.insert(arguments.end(), c.size.begin(), c.size.end());
        ASSERT_EQ(Cli(arguments).exitCode, 0);
        std::vector<std::uintmax_t> sizes;
        for (int k = 1; Exists(folder / ("data.00" + std::to_string(k))); ++k) {
            sizes.push_back(std::filesystem::file_size(folder / ("data.00" + std::to_string(k))));
        }
        EXPECT_EQ(sizes, c.parts);
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            if (entry.path().filename() != "data") std::filesystem::remove(entry.path());
        }
    }
}

TEST_F(CliSplitTest, SizesThatCannotWorkAreTheInvalidSizeWarning) {
    testing::WriteSparseFile(folder / "movie.avi", 1000000);
    for (const std::vector<std::string>& size :
         {std::vector<std::string>{"0M"}, {"99999999999T"}, {"-n", "0"}, {"-n", "70000"}}) {
        SCOPED_TRACE(size.back());
        std::vector<std::string> arguments{"split", "movie.avi"};
        arguments.insert(arguments.end(), size.begin(), size.end());
        const ProgramResult result = Cli(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "skarvel-cli: Размер частей файла указан неверно!\n");
    }
    EXPECT_FALSE(Exists(folder / "movie.001"));
}

TEST_F(CliSplitTest, ExistingPartsAreReplacedOnlyWithForce) {
    WriteFile(folder / "movie.avi", "new");
    WriteFile(folder / "movie.001", "old part");
    const ProgramResult refused = Cli({"split", "movie.avi"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "skarvel-cli: Части файла movie.avi уже существуют (1). Заменить? (заменить: -f)\n");
    EXPECT_EQ(ReadFile(folder / "movie.001"), "old part");

    const ProgramResult forced = Cli({"split", "--force", "--quiet", "movie.avi"});
    EXPECT_EQ(forced.exitCode, 0);
    EXPECT_EQ(forced.out, "");  // quiet: no completion line
    EXPECT_EQ(ReadFile(folder / "movie.001"), "new");
}

TEST_F(CliSplitTest, AFileNamedLikeAnOptionIsSplitAfterTheEndOfOptions) {
    WriteFile(folder / "-x.bin", "dash");
    EXPECT_EQ(Cli({"split", "--", "-x.bin"}).exitCode, 0);
    EXPECT_EQ(ReadFile(folder / "-x.001"), "dash");
}

TEST_F(CliSplitTest, AnOutputThatCannotBeWrittenIsAnError) {
    WriteFile(folder / "movie.avi", "abc");
    const ProgramResult result = Cli({"split", "movie.avi"}, "/dev/full");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "skarvel-cli: write error: No space left on device\n");
}

// Another Skarvel process holds a part of this set for writing (as a split of it does with
// its first part): a split, a join and a verify of the set are refused and touch nothing.
TEST_F(CliSplitTest, ASetThatAnotherProcessWritesIsRefusedUntouched) {
    WriteFile(folder / "c.bin", PatternBytes(3000));
    WriteFile(folder / "c.001", "being written");
    const int held = ::open((folder / "c.001").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &lock), 0);
    const std::string inUse = "\"" + (folder / "c.001") + "\". Файл уже используется.\n";

    const ProgramResult split = Cli({"split", "-f", "c.bin", "1"});
    EXPECT_EQ(split.exitCode, 2);
    EXPECT_EQ(split.err, "skarvel-cli: Cannot create file " + inUse);
    const ProgramResult join = Cli({"join", "-f", "c.001", "out"});
    EXPECT_EQ(join.exitCode, 2);
    EXPECT_EQ(join.err, "skarvel-cli: Cannot open file " + inUse);
    EXPECT_EQ(Cli({"verify", "c.001"}).exitCode, 2);
    EXPECT_EQ(ReadFile(folder / "c.001"), "being written");
    for (const char* name : {"c.002", "c.crc", "c.out"}) EXPECT_FALSE(Exists(folder / name)) << name;

    ::close(held);
    EXPECT_EQ(Cli({"split", "-f", "c.bin", "1"}).exitCode, 0);
}

// Two real runs at once: the second, started while the first holds the set, is refused,
// and the first leaves a set that verifies.
TEST_F(CliSplitTest, ASecondSplitOfTheSameSetMeanwhileIsRefused) {
    testing::WriteSparseFile(folder / "c.bin", std::uintmax_t{64} << 20);
    testing::StartedProgram first(CommandLine({"split", "-f", "c.bin", "64K"}), folder.Path().string());
    while (!Exists(folder / "c.crc")) ::usleep(1000);  // the manifest comes after the first part
    const ProgramResult second = Cli({"split", "-f", "c.bin", "7K"});
    const ProgramResult firstResult = first.Wait();
    EXPECT_EQ(firstResult.exitCode, 0) << firstResult.err;
    if (second.exitCode == 0) GTEST_SKIP() << "the first split ended before the second began";
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_NE(second.err.find("Файл уже используется"), std::string::npos) << second.err;
    EXPECT_EQ(Cli({"verify", "c.001"}).exitCode, 0);
}

// A copy of the disk taken right after the split says done, as a power loss would leave it:
// every part and the manifest are there whole.
TEST_F(CliSplitTest, ACopyOfTheDiskRightAfterDoneHoldsTheWholeSet) {
    const std::string script = R"(
        truncate -s 64M disk.img && mkfs.ext4 -q -F disk.img && mkdir disk copy || exit 1
        mount -o loop disk.img disk 2>/dev/null || { echo "mount refused" >&2; exit 77; }
        head -c 6291456 /dev/urandom >source.bin && cp source.bin disk/x.bin && sync disk/x.bin
        "$1" split disk/x.bin 2M >/dev/null; rc=$?
        cp disk.img copy.img
        umount disk
        [ $rc = 0 ] || exit 2
        mount -o loop copy.img copy || exit 3
        cat copy/x.001 copy/x.002 copy/x.003 copy/x.004 | cmp - source.bin; same=$?
        grep -q crc32= copy/x.crc; recorded=$?
        umount copy
        [ $same = 0 ] && [ $recorded = 0 ] || exit 4
    )";
    const ProgramResult result = RunProgram({"sh", "-c", script, "sh", SKARVEL_CLI_PATH}, folder.Path().string());
    if (result.exitCode == 77) GTEST_SKIP() << "mounting a loop device is refused here";
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

// Onto three small disks with --to, each in turn: the parts join back whole, with our join from
// one folder and with cat; where the disks together are too small, nothing is written and the
// line says how much is missing. The disks are tmpfs mounts in a mount namespace of the script's.
TEST_F(CliSplitTest, ToSeveralFoldersFillsEachInTurnOrRefusesBeforeAByte) {
    const std::string script = R"sh(
        [ "$(id -u)" = 0 ] || exit 77
        exec unshare --mount --propagation private sh -c '
            for d in a b c; do mkdir -p $d && mount -t tmpfs -o size=4m tmpfs $d 2>/dev/null || exit 77; done
            head -c 10000000 /dev/urandom >src.bin
            "$1" split --to a --to b src.bin 1M >out 2>err; echo $? >refused
            ls a b | grep -c src >>refused
            "$1" split --to=a --to b --to c src.bin 1M || exit 2
            cat a/src.0?? b/src.0?? c/src.0?? | cmp -s - src.bin || exit 3
            mkdir all && cp a/* b/src.0?? c/src.0?? all/ && "$1" join all/src.001 bin >/dev/null || exit 4
            cmp -s all/src.bin src.bin || exit 5
            ls a b c | tr "
" " "
        ' sh "$1"
    )sh";
    const ProgramResult result = RunProgram({"sh", "-c", script, "sh", SKARVEL_CLI_PATH}, folder.Path().string());
    if (result.exitCode == 77) GTEST_SKIP() << "mounting a tmpfs is refused here";
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadFile(folder / "refused"), "1\n0\n");
    // Four parts and the set's files of a third disk: 3,719,168 bytes.
    EXPECT_EQ(ReadFile(folder / "err"), "skarvel-cli: Не хватает места для частей файла: нужно ещё 3.63 Мб!\n");
    EXPECT_EQ(result.out, "Операция по разрезки файлов завершена!\n"
                          "a: src.001 src.002 src.003 src.crc src.par2  b: src.004 src.005 src.006 src.crc src.par2  "
                          "c: src.007 src.008 src.009 src.010 src.crc src.par2 ");
}

}  // namespace
}  // namespace skarvel
