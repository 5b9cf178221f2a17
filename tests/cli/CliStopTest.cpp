// SPDX-License-Identifier: GPL-3.0-or-later
// skarvel-cli stopped by a signal: what the run wrote is removed, it says so, and it exits
// with the signal's code as a shell reports it.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include "tests/support/CliFixture.h"

namespace skarvel {
namespace {

using testing::ProgramResult;
using testing::StartedProgram;

struct StopRow {
    const char* name;
    int signal;
    int exitCode;
};

void PrintTo(const StopRow& row, std::ostream* out) { *out << row.name; }

class CliStopTest : public testing::CliFixture, public ::testing::WithParamInterface<StopRow> {
protected:
    // Waits until the run has written its first file, then stops it.
    ProgramResult StopOnceWriting(const std::vector<std::string>& arguments, const std::string& firstWritten) {
        StartedProgram run(CommandLine(arguments), folder.Path().string());
        for (int waited = 0; !testing::Exists(folder / firstWritten) && waited < 10000; ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        run.Signal(GetParam().signal);
        return run.Wait();
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_P(CliStopTest, ASplitRemovesEveryPartItWrote) {
    // Many small parts, so that the run is still going when the signal comes.
    testing::WriteSparseFile(folder / "movie.avi", 65535000);
    const ProgramResult result = StopOnceWriting({"split", "-n", "65535", "movie.avi"}, "movie.001");
    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    EXPECT_EQ(result.err, "skarvel-cli: Операция прервана!\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"movie.avi"});
    EXPECT_EQ(std::filesystem::file_size(folder / "movie.avi"), 65535000u);
}

TEST_P(CliStopTest, AJoinRemovesTheJoinedFileAndKeepsTheParts) {
    for (const char* part : {"big.001", "big.002", "big.003", "big.004"}) {
        testing::WriteSparseFile(folder / part, std::uintmax_t{1} << 30);
    }
    const ProgramResult result = StopOnceWriting({"join", "big.001"}, "big.avi");
    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    EXPECT_EQ(result.err, "skarvel-cli: Операция прервана!\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{"big.001", "big.002", "big.003", "big.004"}));
}

TEST_P(CliStopTest, AVerifyEndsWithTheSignalsCode) {
    for (const char* part : {"big.001", "big.002", "big.003", "big.004"}) {
        testing::WriteSparseFile(folder / part, std::uintmax_t{1} << 30);
    }
    testing::WriteFile(folder / "big.crc", "filename=big\r\nsize=4294967296\r\ncrc32=00000000\r\n");
    StartedProgram run(CommandLine({"verify", "big.001"}), folder.Path().string());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    run.Signal(GetParam().signal);
    const ProgramResult result = run.Wait();
    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    EXPECT_EQ(result.err, "skarvel-cli: Операция прервана!\n");
}

// Under nohup the hang-up of the terminal is ignored from the start, and the split goes on to
// its end.
using CliNohupTest = testing::CliFixture;

TEST_F(CliNohupTest, AHangUpLetsTheSplitFinish) {
    testing::WriteSparseFile(folder / "movie.avi", 1000000);
    std::vector<std::string> command = CommandLine({"split", "-n", "1000", "movie.avi"});
    command.insert(command.begin(), "nohup");
    StartedProgram run(command, folder.Path().string());
    for (int waited = 0; !testing::Exists(folder / "movie.001") && waited < 10000; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    run.Signal(SIGHUP);
    const ProgramResult result = run.Wait();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(testing::Exists(folder / "movie.1000"));
    EXPECT_EQ(testing::ReadFile(folder / "movie.crc").substr(0, 37), "filename=movie.avi\r\nsize=1000000\r\ncrc");
}

// A file over the process's size limit (ulimit -f) is the write error of that file, never a
// death by SIGXFSZ; an output that is gone is an error of the run, never one by SIGPIPE.
using CliLimitsTest = testing::CliFixture;

TEST_F(CliLimitsTest, AFileSizeLimitIsAWriteError) {
    testing::WriteFile(folder / "movie.avi", std::string(300000, 'x'));
    std::vector<std::string> split = CommandLine({"split", "movie.avi", "150000"});
    split.insert(split.begin(), {"prlimit", "--fsize=100000"});
    const ProgramResult splitting = testing::RunProgram(split, folder.Path().string());
    EXPECT_EQ(splitting.exitCode, 2);
    EXPECT_EQ(splitting.err, "skarvel-cli: Stream write error: \"" + (folder / "movie.001") + "\". File too large.\n");

    std::filesystem::remove(folder / "movie.crc");
    testing::WriteFile(folder / "big.001", std::string(60000, 'a'));
    testing::WriteFile(folder / "big.002", std::string(60000, 'b'));
    std::vector<std::string> join = CommandLine({"join", "big.001"});
    join.insert(join.begin(), {"prlimit", "--fsize=100000"});
    const ProgramResult joining = testing::RunProgram(join, folder.Path().string());
    EXPECT_EQ(joining.exitCode, 2);
    EXPECT_EQ(joining.err, "skarvel-cli: Stream write error: \"" + (folder / "big.avi") + "\". File too large.\n");
}

TEST_F(CliLimitsTest, AnOutputThatIsGoneIsAWriteErrorNotADeath) {
    testing::WriteFile(folder / "movie.avi", "abc");
    ASSERT_EQ(Cli({"split", "movie.avi", "2"}).exitCode, 0);
    // A pipe whose reader is gone before the program starts, as `| true` soon is.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    StartedProgram run(CommandLine({"verify", "movie.001"}), folder.Path().string(), ends[1]);
    ::close(ends[1]);
    const ProgramResult verified = run.Wait();
    EXPECT_EQ(verified.exitCode, 2);
    EXPECT_EQ(verified.err, "skarvel-cli: write error: Broken pipe\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, CliStopTest,
                         ::testing::Values(StopRow{"Interrupt", SIGINT, 130}, StopRow{"Terminate", SIGTERM, 143},
                                           StopRow{"HangUp", SIGHUP, 129}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace skarvel
