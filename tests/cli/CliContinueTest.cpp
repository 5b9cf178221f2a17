// SPDX-License-Identifier: GPL-3.0-or-later
// join --continue: a join killed with SIGKILL once its note names a part, then gone on with,
// gives the bytes a whole join gives; without -c the kept file is one to replace.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/CliFixture.h"

namespace skarvel {
namespace {

namespace fs = std::filesystem;
using testing::ProgramResult;
using testing::ReadFile;
using testing::StartedProgram;
using testing::WriteFile;

class CliContinueTest : public testing::CliFixture {
protected:
    // A source of `mebibytes` MiB, each MiB told apart by its first byte, cut into parts of
    // 8 MiB with the manifest and the index; the source kept aside as what the join must give.
    void SplitSource(int mebibytes) {
        std::string block = testing::PatternBytes(std::size_t{1} << 20);
        {
            std::ofstream out(folder / "movie.avi", std::ios::binary);
            for (int m = 0; m < mebibytes; ++m) {
                block[0] = static_cast<char>(m);
                out.write(block.data(), static_cast<std::streamsize>(block.size()));
            }
        }
        ASSERT_EQ(Cli({"split", "-q", "movie.avi", "8M"}).exitCode, 0);
        fs::rename(folder / "movie.avi", folder / "source.avi");
    }
    // The note's count of whole parts, or -1 while it is not there whole.
    int WholeParts() const {
        std::ifstream file(folder / "movie.avi.unfinished", std::ios::binary);
        const std::string note((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::size_t at = note.find("\nwhole=");
        if (at == std::string::npos || note.empty() || note.back() != '\n') return -1;
        return std::stoi(note.substr(at + 7));
    }
    bool SameBytes(const fs::path& a, const fs::path& b) const {
        std::ifstream left(a, std::ios::binary), right(b, std::ios::binary);
        std::string x(1 << 20, '\0'), y(1 << 20, '\0');
        while (left && right) {
            left.read(x.data(), static_cast<std::streamsize>(x.size()));
            right.read(y.data(), static_cast<std::streamsize>(y.size()));
            if (left.gcount() != right.gcount() || x.compare(0, left.gcount(), y, 0, right.gcount()) != 0) return false;
        }
        return left.eof() && right.eof();
    }
};

// The first flush behind the copy comes at 64 MiB: a set of 320 MiB is still being copied
// when the note first names a part.
TEST_F(CliContinueTest, AJoinKilledMidwayGoesOnToTheSameBytes) {
    SplitSource(320);
    int whole = -1;
    {
        StartedProgram join(CommandLine({"join", "-q", "movie.001"}), folder.Path().string());
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // A note seen and gone again is a join that ended first.
        for (bool seen = false; std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
            whole = WholeParts();
            if (whole >= 1 || (seen && !fs::exists(folder / "movie.avi.unfinished"))) break;
            seen = seen || whole == 0;
        }
        join.Signal(SIGKILL);
        const ProgramResult killed = join.Wait();
        if (killed.exitCode == 0) GTEST_SKIP() << "the join ended before it could be killed";
        ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << killed.err;
    }
    ASSERT_GE(whole, 1);
    ASSERT_TRUE(fs::exists(folder / "movie.avi.unfinished"));
    whole = WholeParts();  // the kill may have come after a later flush
    ASSERT_GE(fs::file_size(folder / "movie.avi"), static_cast<std::uintmax_t>(whole) * (8u << 20));

    const ProgramResult resumed = Cli({"join", "-c", "movie.001"});
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err;
    char next[32];
    std::snprintf(next, sizeof next, "movie.%03d", whole + 1);
    EXPECT_EQ(resumed.err, "skarvel-cli: Соединение продолжено с части " + std::string(next) + "\n");
    EXPECT_TRUE(SameBytes(folder / "movie.avi", folder / "source.avi"));
    EXPECT_FALSE(fs::exists(folder / "movie.avi.unfinished"));
}

// --continue goes on where the note says, -c alone; without it, the file is replaced with
// -f and, without a terminal, left as it is, the refusal naming -c.
TEST_F(CliContinueTest, ContinueOnlyWithTheOption) {
    WriteFile(folder / "movie.001", "one,");
    WriteFile(folder / "movie.002", "two,");
    WriteFile(folder / "movie.003", "three");
    WriteFile(folder / "movie.avi", "one,tw");
    WriteFile(folder / "movie.avi.unfinished", "joined=movie.avi\nfirst=movie.001\nwhole=1\nbytes=4\nmovie.001=4\n");

    ProgramResult result = Cli({"join", "movie.001"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "skarvel-cli: Файл movie.avi уже существует. Заменить? (заменить: -f) (продолжить соединение: -c)\n");
    EXPECT_EQ(ReadFile(folder / "movie.avi"), "one,tw");

    result = Cli({"join", "--continue", "movie.001"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadFile(folder / "movie.avi"), "one,two,three");
    EXPECT_FALSE(fs::exists(folder / "movie.avi.unfinished"));

    // Another set's note: -c says why it cannot go on, and -f replaces.
    WriteFile(folder / "movie.avi.unfinished", "joined=movie.avi\nfirst=film.001\nwhole=1\nbytes=4\nfilm.001=4\n");
    result = Cli({"join", "-c", "movie.001"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Незаконченное соединение в movie.avi продолжить нельзя: он собирался из других частей."),
              std::string::npos)
        << result.err;
    result = Cli({"join", "-c", "-f", "movie.001"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadFile(folder / "movie.avi"), "one,two,three");
}

}  // namespace
}  // namespace skarvel
