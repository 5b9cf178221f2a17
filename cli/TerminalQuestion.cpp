// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TerminalQuestion.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string_view>

#include "cli/PrintableText.h"
#include "cli/Usage.h"
#include "text/Utf8.h"

namespace skarvel::cli {
namespace {

// The letters that a yes may begin with; each catalog gives those of its language (en.po:
// "yY"). Russian and English ones answer yes in every language, as they always did.
constexpr const char* kYesLetters = N_("дД");
constexpr std::string_view kEnglishYesLetters = "yY";

// One line from standard input, without its end; nothing at its end or when a stop signal
// comes first, for the user may end the program instead of answering.
std::optional<std::string> ReadAnswer(const StopSignals& signals) {
    std::string line;
    for (;;) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (signals.StopRequested()) return std::nullopt;
        const int ready = ::poll(&input, 1, 50);
        if (ready < 0 && errno != EINTR) return std::nullopt;
        if (ready <= 0) continue;
        char c = 0;
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return line.empty() ? std::nullopt : std::optional(line);
        if (c == '\n') return line;
        line.push_back(c);
    }
}

}  // namespace

TerminalQuestion::TerminalQuestion(bool answeredByOption, const char* howToAnswerYes, const StopSignals& signals,
                                   TerminalLine* statusLine)
    : answeredByOption_(answeredByOption), howToAnswerYes_(howToAnswerYes), signals_(signals), statusLine_(statusLine) {}

bool TerminalQuestion::Confirm(const std::string& question) {
    if (answeredByOption_) return true;
    if (!CanAskOnTerminal()) {
        refusedWithoutTerminal_ = true;
        return false;
    }
    askedOnTerminal_ = true;
    if (statusLine_ != nullptr) statusLine_->Finish();
    // The question names files from outside: no control character of theirs reaches the terminal.
    std::fprintf(stderr, "%s: %s %s ", kProgramName, PrintableText(question).c_str(), _("(д/н)"));
    std::fflush(stderr);
    const std::optional<std::string> answer = ReadAnswer(signals_);
    if (!answer) {
        std::fputc('\n', stderr);
        stoppedWhileAsking_ = signals_.StopRequested();
        return false;
    }
    return IsYes(*answer);
}

Report TerminalQuestion::Explained(const Report& report) const {
    if (report.kind != ReportKind::Declined) return report;
    if (stoppedWhileAsking_) return {ReportKind::Stopped, _(kStoppedText)};
    if (askedOnTerminal_) return {ReportKind::Declined, ""};
    if (!refusedWithoutTerminal_ || howToAnswerYes_ == nullptr) return report;
    return {ReportKind::Declined, WithOptionHint(report.text, howToAnswerYes_)};
}

std::string WithOptionHint(const std::string& text, const char* hint) { return text + " (" + _(hint) + ")"; }

bool CanAskOnTerminal() { return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1; }

bool IsYes(const std::string& answer) {
    char32_t code = 0;
    const std::size_t length = WellFormedCharacterAt(answer, code);
    if (length == 0) return false;
    // A whole character of well-formed UTF-8 is found in the letters only as one of them.
    const std::string_view first(answer.data(), length);
    for (const std::string_view letters :
         {std::string_view(_(kYesLetters)), std::string_view(kYesLetters), kEnglishYesLetters}) {
        if (letters.find(first) != std::string_view::npos) return true;
    }
    return false;
}

}  // namespace skarvel::cli
