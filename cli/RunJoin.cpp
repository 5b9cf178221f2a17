// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>

#include "base/Translation.h"
#include "cli/Commands.h"
#include "cli/ReportPrinting.h"
#include "cli/TerminalLine.h"
#include "cli/TerminalQuestion.h"
#include "join/JoinCommand.h"
#include "text/SizeTexts.h"
#include "platform/DecimalSeparator.h"
#include "platform/FileSizeQuery.h"

namespace skarvel::cli {
namespace {

// The options as a script gives them: one folder of parts, the target folder when asked.
class CommandLineOptions final : public JoinOptions {
public:
    explicit CommandLineOptions(bool separateFolder) : separateFolder_(separateFolder) {}
    bool SeparateFolder() const override { return separateFolder_; }
    SeveralDisks* SeveralDisksOption() const override { return nullptr; }

private:
    bool separateFolder_;
};

// The parts joined so far and the joined file's size, on the status line; while a part is
// copied, also how far it has come, so that the line moves inside a long part too.
class JoinShown final : public ProgressIndicator, public SizeIndicator {
public:
    void SetMaximum(int) override {}
    void SetPosition(int position) override { partsJoined_ = position - 1; }
    // `position` is k + the share copied of part k, the (k - 1)th joined so far.
    void ShowPartway(double position) override {
        if (!std::isfinite(position)) return;
        const double share = std::clamp(position - std::floor(position), 0.0, 1.0);
        const std::string percent = std::to_string(static_cast<int>(std::floor(share * 100))) + "%";
        line_.Show(Formatted(_("Сборка: частей %s, %s; следующая часть: %s"),
                             {std::to_string(partsJoined_), joinedSize_, percent}));
    }
    void Finish() { line_.Finish(); }
    TerminalLine& Line() { return line_; }
    void Refresh(const std::string& joinedPath) override {
        joinedSize_ = ThreeUnitSizeText(FileSizeQuery(joinedPath), separator_);
        line_.Show(Formatted(_("Сборка: частей %s, %s"), {std::to_string(partsJoined_), joinedSize_}));
    }

private:
    std::string separator_ = DecimalSeparatorOfEnvironment();
    int partsJoined_ = 0;
    std::string joinedSize_ = ThreeUnitSizeText(0, separator_);
    TerminalLine line_;
};

// The answer of --force to the question about the part below the one given: no, start from
// the part given.
class StartFromGivenPart final : public Confirmation {
public:
    bool Confirm(const std::string&) override { return false; }
};

// The answer of --continue: the unfinished join in the joined file goes on.
class GoOnWithKeptJoin final : public Confirmation {
public:
    bool Confirm(const std::string&) override { return true; }
};

// Without --continue a kept join is not gone on with, but a refusal that it caused names the
// option that would have: a script learns of it before it replaces what it could keep.
class KeptJoinNoticed final : public Confirmation {
public:
    bool Confirm(const std::string&) override {
        offered = true;
        return false;
    }
    bool offered = false;
};

// On a terminal, the question to replace a kept join that could go on names -c too.
class ReplaceNamingGoOn final : public Confirmation {
public:
    ReplaceNamingGoOn(Confirmation& replace, const KeptJoinNoticed& noticed) : replace_(replace), noticed_(noticed) {}
    bool Confirm(const std::string& question) override {
        if (!noticed_.offered) return replace_.Confirm(question);
        return replace_.Confirm(WithOptionHint(question, kGoOnWithContinue));
    }

private:
    Confirmation& replace_;
    const KeptJoinNoticed& noticed_;
};

Report GoOnExplained(Report report, const KeptJoinNoticed& noticed) {
    if (!noticed.offered || report.kind != ReportKind::Declined || report.text.empty()) return report;
    report.text = WithOptionHint(report.text, kGoOnWithContinue);
    return report;
}

// A join refused for a part below the one given, nobody there to ask, names the option that
// starts from the part given; the part below is the one to give to start from it. It is the
// refusal when no other question was put, for that part is looked for first.
Report PartBelowExplained(const Report& report, bool onlyPartBelowRefuses) {
    if (!onlyPartBelowRefuses || report.kind != ReportKind::Declined) return report;
    return {ReportKind::Declined, WithOptionHint(report.text, kStartFromPickedWithForce)};
}

JoinRequest RequestOf(const Invocation& invocation) {
    JoinRequest request{invocation.operands[0], {}, ""};
    if (invocation.operands.size() > 1) request.naming.extension = invocation.operands[1];
    if (invocation.targetFolder) {
        request.targetFolder = *invocation.targetFolder;
        if (!request.targetFolder.ends_with('/')) request.targetFolder.push_back('/');
    }
    return request;
}

}  // namespace

int RunJoin(const Invocation& invocation, StopSignals& signals) {
    const JoinRequest request = RequestOf(invocation);
    CommandLineOptions options(invocation.targetFolder.has_value());
    JoinShown shown;
    TerminalQuestion replace(invocation.force, kReplaceWithForce, signals, &shown.Line());
    TerminalQuestion joinUnchecked(invocation.noCheck, kJoinWithoutCheck, signals, &shown.Line());
    NotesOnStandardError notes;
    // A script names the part it starts from: with --force the join starts there, whatever
    // lies below it; on a terminal the user is asked; else a part below it refuses the join.
    StartFromGivenPart startFromGiven;
    TerminalQuestion partBelow(false, nullptr, signals, &shown.Line());
    Confirmation* startFromPartBelow = nullptr;
    if (invocation.force) {
        startFromPartBelow = &startFromGiven;
    } else if (CanAskOnTerminal()) {
        startFromPartBelow = &partBelow;
    }
    GoOnWithKeptJoin goOn;
    KeptJoinNoticed noticed;
    ReplaceNamingGoOn replaceOrGoOn(replace, noticed);
    JoinFrontEnd frontEnd{options, shown, shown, signals, replaceOrGoOn, notes, joinUnchecked, startFromPartBelow};
    frontEnd.continueJoin = invocation.goOn ? static_cast<Confirmation*>(&goOn) : &noticed;
    const Report report = RunJoinCommand(request, frontEnd);
    shown.Finish();
    notes.Print();
    const Report explained = PartBelowExplained(joinUnchecked.Explained(replace.Explained(report)),
                                                startFromPartBelow == nullptr && !replace.Put() && !joinUnchecked.Put());
    return PrintReport(GoOnExplained(explained, noticed), invocation.quiet, signals.Signal());
}

}  // namespace skarvel::cli
