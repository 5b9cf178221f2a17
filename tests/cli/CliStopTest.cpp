// SPDX-License-Identifier: GPL-3.0-or-later
// skarvel-cli stopped by a signal: what the run wrote is removed, it says so, and it exits
// with the signal's code as a shell reports it.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <thread>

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

INSTANTIATE_TEST_SUITE_P(Signals, CliStopTest,
                         ::testing::Values(StopRow{"Interrupt", SIGINT, 130}, StopRow{"Terminate", SIGTERM, 143},
                                           StopRow{"HangUp", SIGHUP, 129}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace skarvel
