// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "base/Report.h"
#include "base/Translation.h"
#include "cli/StopSignals.h"
#include "cli/TerminalLine.h"
#include "frontend/Confirmation.h"

namespace skarvel::cli {

inline constexpr const char* kReplaceWithForce = N_("заменить: -f");
inline constexpr const char* kJoinWithoutCheck = N_("соединить без проверки: --no-check");
inline constexpr const char* kStartFromPickedWithForce = N_("начать с указанной части: -f");
inline constexpr const char* kGoOnWithContinue = N_("продолжить соединение: -c");

// A text with the option that would have answered it after it: "TEXT (HINT)", the hint shown
// in the user's language.
std::string WithOptionHint(const std::string& text, const char* hint);

// A command's question. Its option (--force, --no-check) answers yes beforehand; on a
// terminal (standard input and standard error both one) the question is asked and waits, as
// `cp -i` does: an answer that begins with a yes letter of the language shown, or with д or y
// (either case), is yes, anything else no.
// Without a terminal nobody can answer, and the answer is no.
class TerminalQuestion final : public Confirmation {
public:
    // `howToAnswerYes` names the option that answers yes, as a refusal without a terminal
    // tells it: kReplaceWithForce, kJoinWithoutCheck; null for a question only ever put on a
    // terminal.
    // `statusLine`, when given, is the command's progress line: it is wiped before the
    // question, which then begins a line of its own.
    TerminalQuestion(bool answeredByOption, const char* howToAnswerYes, const StopSignals& signals,
                     TerminalLine* statusLine = nullptr);
    bool Confirm(const std::string& question) override;
    // Whether the question was put: asked on the terminal, or refused for want of one.
    bool Put() const { return askedOnTerminal_ || refusedWithoutTerminal_; }

    // The command's report as the command line tells it, when this question ended it: a
    // refusal the user gave on the terminal needs no more words, one made for want of a
    // terminal names the option that answers yes; a signal during the question stopped the
    // command. Any other report is left as it is.
    Report Explained(const Report& report) const;

private:
    bool answeredByOption_;
    const char* howToAnswerYes_;
    const StopSignals& signals_;
    TerminalLine* statusLine_;
    bool askedOnTerminal_ = false;
    bool refusedWithoutTerminal_ = false;
    bool stoppedWhileAsking_ = false;
};

// Whether a question can be asked: standard input and standard error are both a terminal.
bool CanAskOnTerminal();

// Whether a typed answer means yes: its first character is one of the shown language's yes
// letters (the catalog's translation of "дД"), or д, Д, y or Y.
bool IsYes(const std::string& answer);

}  // namespace skarvel::cli
