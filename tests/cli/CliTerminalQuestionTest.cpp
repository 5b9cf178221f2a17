// SPDX-License-Identifier: GPL-3.0-or-later
// skarvel-cli on a terminal: the replace question waits for the user's answer, as cp -i's
// does, and the join's status line moves inside a part. The program runs with a
// pseudo-terminal as standard input and standard error.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/CliFixture.h"
#include "tests/support/ScopedLocaleVariables.h"

namespace skarvel {
namespace {

using testing::ReadFile;
using testing::WriteFile;

struct TerminalRun {
    int exitCode = -1;
    std::string terminal;  // what the program wrote to the terminal, the typed answer echoed
    std::string error;     // its standard error, where that was no terminal
};

// Runs skarvel-cli in `folder` on a fresh terminal, types `typed` into it, and then sends
// `signal` (when not 0) once the question has been asked. With `errorOnTerminal` false only
// standard input is the terminal, standard error a file, and the answer is typed at once.
TerminalRun RunOnTerminal(const std::vector<std::string>& argv, const std::string& folder, const std::string& typed,
                          int signal = 0, bool errorOnTerminal = true) {
    int terminal = -1;
    int userSide = -1;
    if (::openpty(&terminal, &userSide, nullptr, nullptr, nullptr) != 0) return {};
    const testing::TempFolder capture;
    const std::string errorPath = capture / "stderr";
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        ::dup2(userSide, STDIN_FILENO);
        if (errorOnTerminal) {
            ::dup2(userSide, STDERR_FILENO);
        } else {
            const int error = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(error, STDERR_FILENO);
        }
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::close(terminal);
        ::close(userSide);
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(userSide);
    TerminalRun run;
    // Everything up to the question, which ends in the hint of its language ("(д/н) ",
    // "(y/n) "), then the answer.
    char buffer[4096];
    while (errorOnTerminal && run.terminal.find("/н) ") == std::string::npos && run.terminal.find("/n) ") == std::string::npos) {
        const ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got <= 0) break;
        run.terminal.append(buffer, static_cast<std::size_t>(got));
    }
    if (signal != 0) ::kill(child, signal);
    if (!typed.empty()) (void)!::write(terminal, typed.data(), typed.size());
    for (ssize_t got; (got = ::read(terminal, buffer, sizeof buffer)) > 0;) {
        run.terminal.append(buffer, static_cast<std::size_t>(got));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(terminal);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (!errorOnTerminal) run.error = ReadFile(errorPath);
    return run;
}

struct AnswerRow {
    const char* name;
    const char* typed;
    bool replaced;
};

void PrintTo(const AnswerRow& row, std::ostream* out) { *out << row.name; }

class CliTerminalQuestionTest : public testing::CliFixture, public ::testing::WithParamInterface<AnswerRow> {};

TEST_P(CliTerminalQuestionTest, TheSplitAsksAndTakesTheAnswer) {
    WriteFile(folder / "movie.avi", "new");
    WriteFile(folder / "movie.001", "old part");
    const TerminalRun run = RunOnTerminal(CommandLine({"split", "movie.avi"}), folder.Path(), GetParam().typed);
    const std::size_t question = run.terminal.find("skarvel-cli: Части файла movie.avi уже существуют (1). Заменить? (д/н) ");
    ASSERT_NE(question, std::string::npos) << run.terminal;
    // The status line drawn before it is wiped: the question begins a line of its own.
    const std::string before = run.terminal.substr(0, question);
    EXPECT_TRUE(before.find('%') == std::string::npos || before.ends_with("\r\033[K")) << before;
    EXPECT_EQ(run.exitCode, GetParam().replaced ? 0 : 1);
    EXPECT_EQ(ReadFile(folder / "movie.001"), GetParam().replaced ? "new" : "old part");
    // A refusal the user typed is not told back again.
    EXPECT_EQ(run.terminal.find("(заменить: -f)"), std::string::npos) << run.terminal;
}

INSTANTIATE_TEST_SUITE_P(Answers, CliTerminalQuestionTest,
                         ::testing::Values(AnswerRow{"RussianYes", "д\n", true}, AnswerRow{"RussianYesUpper", "Да\n", true},
                                           AnswerRow{"LatinYes", "y\n", true}, AnswerRow{"LatinYesUpper", "Yes\n", true},
                                           AnswerRow{"RussianNo", "н\n", false}, AnswerRow{"JustEnter", "\n", false},
                                           AnswerRow{"Other", "x\n", false}),
                         [](const auto& info) { return std::string(info.param.name); });

class CliTerminalJoinTest : public testing::CliFixture {};

TEST_F(CliTerminalJoinTest, TheJoinAsksBeforeReplacingTheJoinedFile) {
    WriteFile(folder / "a.001", "part");
    WriteFile(folder / "a.avi", "old");
    const TerminalRun run = RunOnTerminal(CommandLine({"join", "a.001"}), folder.Path(), "д\n");
    EXPECT_NE(run.terminal.find("skarvel-cli: Файл a.avi уже существует. Заменить? (д/н) "), std::string::npos)
        << run.terminal;
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadFile(folder / "a.avi"), "part");
}

// A kept join that could go on: the question names -c, and "н" keeps the file and its note.
TEST_F(CliTerminalJoinTest, TheQuestionOverAKeptJoinNamesContinue) {
    WriteFile(folder / "a.001", "one,");
    WriteFile(folder / "a.002", "two");
    WriteFile(folder / "a.avi", "one,t");
    WriteFile(folder / "a.avi.unfinished", "joined=a.avi\nfirst=a.001\nwhole=1\nbytes=4\na.001=4\n");
    const TerminalRun run = RunOnTerminal(CommandLine({"join", "a.001"}), folder.Path(), "н\n");
    EXPECT_NE(run.terminal.find("Файл a.avi уже существует. Заменить? (продолжить соединение: -c) (д/н) "), std::string::npos)
        << run.terminal;
    EXPECT_EQ(ReadFile(folder / "a.avi"), "one,t");
    EXPECT_TRUE(testing::Exists(folder / "a.avi.unfinished"));
}

// The question about an unusable manifest is asked too, and the name in it, from outside,
// reaches the terminal with its control characters shown as "?".
TEST_F(CliTerminalJoinTest, TheUncheckedJoinIsAskedWithTheNameMadePrintable) {
    const std::string part = "\x1b]0;PWNED\x07.001";
    WriteFile(folder / part, "part");
    WriteFile(folder / "\x1b]0;PWNED\x07.crc", "");
    const TerminalRun run = RunOnTerminal(CommandLine({"join", part}), folder.Path(), "y\n");
    EXPECT_NE(run.terminal.find("?]0;PWNED?.crc не прочитан"), std::string::npos) << run.terminal;
    // The progress line's own erase sequence is the only escape the terminal gets.
    EXPECT_EQ(run.terminal.find("\x1b]"), std::string::npos) << ::testing::PrintToString(run.terminal);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadFile(folder / "\x1b]0;PWNED\x07.avi"), "part");
}

// In English the question says so, and either language's yes answers it.
TEST_F(CliTerminalJoinTest, AsksInEnglishAndTakesEitherYes) {
    const testing::ScopedLocaleVariables english("en_US.UTF-8");
    WriteFile(folder / "a.001", "part");
    for (const char* typed : {"y\n", "д\n"}) {
        SCOPED_TRACE(typed);
        WriteFile(folder / "a.avi", "old");
        const TerminalRun run = RunOnTerminal(CommandLine({"join", "a.001"}), folder.Path(), typed);
        EXPECT_NE(run.terminal.find("skarvel-cli: The file a.avi already exists. Replace it? (y/n) "), std::string::npos)
            << run.terminal;
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(ReadFile(folder / "a.avi"), "part");
    }
}

// Standard error is no terminal: a question there would go where nobody reads it, so none is
// asked though standard input is a terminal, and what is typed there answers nothing.
TEST_F(CliTerminalJoinTest, IsNotAskedWhileStandardErrorIsNoTerminal) {
    WriteFile(folder / "movie.avi", "new");
    WriteFile(folder / "movie.001", "old part");
    const TerminalRun run = RunOnTerminal(CommandLine({"split", "movie.avi"}), folder.Path(), "д\n", 0, false);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(ReadFile(folder / "movie.001"), "old part");
    EXPECT_EQ(run.error, "skarvel-cli: Части файла movie.avi уже существуют (1). Заменить? (заменить: -f)\n");
}

// A third catalog beside the program, as a new po/<language>.po puts it: the question is
// asked in its language and its own yes letters answer it, beside the Russian and English
// ones. The program is linked or copied into a folder of its own, so that the catalogs beside
// it are the test's.
TEST_F(CliTerminalJoinTest, AThirdCatalogAsksInItsLanguageAndTakesItsYes) {
    const testing::TempFolder installed;
    const std::filesystem::path program = installed.Path() / "bin" / "skarvel-cli";
    std::filesystem::create_directories(program.parent_path());
    std::error_code notLinked;  // a copy where the temporary folder is on another file system
    std::filesystem::create_hard_link(SKARVEL_CLI_PATH, program, notLinked);
    if (notLinked) std::filesystem::copy_file(SKARVEL_CLI_PATH, program);
    // The fallback's catalog, by which the program knows its catalogs' folder, and the third one.
    for (const auto& [from, language] : {std::pair{SKARVEL_LOCALE, "en"}, std::pair{SKARVEL_TEST_CATALOGS, "xx"}}) {
        const std::filesystem::path catalog = std::filesystem::path(language) / "LC_MESSAGES" / "skarvel.mo";
        std::filesystem::create_directories(installed.Path() / "share" / "locale" / catalog.parent_path());
        std::filesystem::copy_file(std::filesystem::path(from) / catalog, installed.Path() / "share" / "locale" / catalog);
    }
    const testing::ScopedLocaleVariables madeUp("xx_YY.UTF-8");
    WriteFile(folder / "a.001", "part");
    struct Answer {
        const char* typed;
        bool replaced;
    };
    for (const Answer& answer : {Answer{"j\n", true}, Answer{"Ja\n", true}, Answer{"y\n", true}, Answer{"Д\n", true},
                                 Answer{"n\n", false}}) {
        SCOPED_TRACE(answer.typed);
        WriteFile(folder / "a.avi", "old");
        const TerminalRun run = RunOnTerminal({program.string(), "join", "a.001"}, folder.Path(), answer.typed);
        EXPECT_NE(run.terminal.find("skarvel-cli: xx-Replace a.avi? (j/n) "), std::string::npos) << run.terminal;
        EXPECT_EQ(run.exitCode, answer.replaced ? 0 : 1);
        EXPECT_EQ(ReadFile(folder / "a.avi"), answer.replaced ? "part" : "old");
    }
}

// One part of several MiB is several transfers: the line tells how far the part has come
// from the first of them on, before the part is whole.
TEST_F(CliTerminalJoinTest, TheStatusLineMovesInsideAPart) {
    testing::WriteSparseFile(folder / "disk.001", 8 << 20);
    const TerminalRun run = RunOnTerminal(CommandLine({"join", "disk.001", "iso"}), folder.Path(), "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.terminal.find("\r\x1b[KСборка: частей 0, 0.00 Кб; следующая часть: "), std::string::npos)
        << ::testing::PrintToString(run.terminal);
}

TEST_F(CliTerminalJoinTest, ASignalDuringTheQuestionStopsTheCommand) {
    WriteFile(folder / "a.001", "part");
    WriteFile(folder / "a.avi", "old");
    const TerminalRun run = RunOnTerminal(CommandLine({"join", "a.001"}), folder.Path(), "", SIGINT);
    EXPECT_EQ(run.exitCode, 130);
    EXPECT_EQ(ReadFile(folder / "a.avi"), "old");
}

// Asked where to start, a stop signal is no "no": the join ends as stopped, whatever the set
// would have given.
TEST_F(CliTerminalJoinTest, ASignalAtThePartBelowQuestionStopsTheJoin) {
    for (const char* part : {"m.001", "m.002", "m.003"}) WriteFile(folder / part, part);
    WriteFile(folder / "m.crc", "filename=m.bin\r\nsize=15\r\ncrc32=00000000\r\n");
    for (const auto& [signal, exitCode] : {std::pair{SIGTERM, 143}, {SIGHUP, 129}}) {
        const TerminalRun run = RunOnTerminal(CommandLine({"join", "m.003"}), folder.Path(), "", signal);
        EXPECT_EQ(run.exitCode, exitCode) << run.terminal;
        EXPECT_NE(run.terminal.find("Операция прервана!"), std::string::npos) << run.terminal;
        EXPECT_FALSE(testing::Exists(folder / "m.bin"));
    }
}

}  // namespace
}  // namespace skarvel
