// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's status line on a pseudo-terminal, with a clock the test moves: the
// percentage moves inside a long step, and the terminal is written at most ten times a
// second.

#include "cli/TerminalLine.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace skarvel::cli {
namespace {

using namespace std::chrono_literals;

// A terminal: the program's side as a FILE*, and what reached the other side since asked last.
class Terminal {
public:
    Terminal() {
        if (::openpty(&master_, &user_, nullptr, nullptr, nullptr) != 0) return;
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
        stream_ = ::fdopen(user_, "w");
    }
    ~Terminal() {
        if (stream_ != nullptr) std::fclose(stream_);
        if (master_ >= 0) ::close(master_);
    }
    std::FILE* Stream() const { return stream_; }
    std::string Written() const {
        std::string written;
        char buffer[4096];
        for (ssize_t got; (got = ::read(master_, buffer, sizeof buffer)) > 0;) written.append(buffer, got);
        return written;
    }

private:
    int master_ = -1;
    int user_ = -1;
    std::FILE* stream_ = nullptr;
};

constexpr const char* kLineStart = "\r\033[K";

TEST(TerminalLineTest, APercentageMovesInsideAStepAtMostTenTimesASecond) {
    Terminal terminal;
    ASSERT_NE(terminal.Stream(), nullptr);
    std::chrono::steady_clock::time_point now{};
    PercentShown progress("Разрезка", terminal.Stream(), [&] { return now; });
    struct Step {
        std::chrono::milliseconds at;
        double partway;  // negative: SetPosition(0)
        std::string written;
    };
    const Step steps[] = {
        {0ms, -1, std::string(kLineStart) + "Разрезка: 0%"},
        {10ms, 12.7, ""},  // too soon after the last write
        {150ms, 37.9, std::string(kLineStart) + "Разрезка: 37%"},  // rounded down: not yet 38
        {160ms, 38.2, ""},
        {400ms, 37.99, ""},  // the same text again
        {520ms, 99.9, std::string(kLineStart) + "Разрезка: 99%"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.partway);
        now = std::chrono::steady_clock::time_point(step.at);
        if (step.partway < 0) {
            progress.SetPosition(0);
        } else {
            progress.ShowPartway(step.partway);
        }
        EXPECT_EQ(terminal.Written(), step.written);
    }
    progress.Finish();
    EXPECT_EQ(terminal.Written(), kLineStart);
}

TEST(TerminalLineTest, NothingIsWrittenWhereThereIsNoTerminal) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        PercentShown progress("Разрезка", file);
        progress.SetPosition(0);
        progress.ShowPartway(50);
        progress.Finish();
    }
    EXPECT_EQ(std::ftell(file), 0);
    std::fclose(file);
}

}  // namespace
}  // namespace skarvel::cli
