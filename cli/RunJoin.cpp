// SPDX-License-Identifier: GPL-3.0-or-later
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

// The parts joined so far and the joined file's size, on the status line.
class JoinShown final : public ProgressIndicator, public SizeIndicator {
public:
    void SetMaximum(int) override {}
    void SetPosition(int position) override { partsJoined_ = position - 1; }
    void Finish() { line_.Finish(); }
    void Refresh(const std::string& joinedPath) override {
        line_.Show(Formatted(_("Сборка: частей %s, %s"),
                             {std::to_string(partsJoined_), ThreeUnitSizeText(FileSizeQuery(joinedPath), separator_)}));
    }

private:
    std::string separator_ = DecimalSeparatorOfEnvironment();
    int partsJoined_ = 0;
    TerminalLine line_;
};

// The answer of --force to the question about the part below the one given: no, start from
// the part given.
class StartFromGivenPart final : public Confirmation {
public:
    bool Confirm(const std::string&) override { return false; }
};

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
    TerminalQuestion replace(invocation.force, kReplaceWithForce, signals);
    TerminalQuestion joinUnchecked(invocation.noCheck, kJoinWithoutCheck, signals);
    NotesOnStandardError notes;
    // A script names the part it starts from: with --force the join starts there, whatever
    // lies below it; on a terminal the user is asked; else a part below it refuses the join.
    StartFromGivenPart startFromGiven;
    TerminalQuestion partBelow(false, nullptr, signals);
    Confirmation* startFromPartBelow = nullptr;
    if (invocation.force) {
        startFromPartBelow = &startFromGiven;
    } else if (CanAskOnTerminal()) {
        startFromPartBelow = &partBelow;
    }
    JoinFrontEnd frontEnd{options, shown, shown, signals, replace, notes, joinUnchecked, startFromPartBelow};
    const Report report = RunJoinCommand(request, frontEnd);
    shown.Finish();
    notes.Print();
    return PrintReport(joinUnchecked.Explained(replace.Explained(report)), invocation.quiet, signals.Signal());
}

}  // namespace skarvel::cli
