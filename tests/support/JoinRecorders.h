// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window as the join engines see it, scripted: options as set, the size indicator's
// texts, the progress, and a prompt that answers from a list.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "join/JoinCommand.h"
#include "join/JoinEngine.h"
#include "join/JoinFrontEnd.h"
#include "set/PartSet.h"
#include "text/SizeTexts.h"
#include "platform/FileSizeQuery.h"
#include "tests/support/Recorders.h"

namespace skarvel::testing {

struct ScriptedOptions : JoinOptions, SeveralDisks {
    bool separateFolder = false;
    bool severalDisks = false;
    NextDiskPrompt* prompt = nullptr;  // the one the several-disks option gives
    // The part total, one value per reading; the last value repeats.
    std::vector<int> partTotals{1};
    mutable int partTotalReadings = 0;

    bool SeparateFolder() const override { return separateFolder; }
    SeveralDisks* SeveralDisksOption() const override {
        return severalDisks ? const_cast<ScriptedOptions*>(this) : nullptr;
    }
    NextDiskPrompt& Prompt() override { return *prompt; }
    int PartTotal() const override {
        const std::size_t at = std::min<std::size_t>(partTotalReadings++, partTotals.size() - 1);
        return partTotals[at];
    }
};

// Shows the size of the joined file, as the window's label does, with a comma.
struct RecordingSizeIndicator : SizeIndicator {
    std::vector<std::string> texts;
    std::vector<std::string> joinedPaths;
    void Refresh(const std::string& joinedPath) override {
        joinedPaths.push_back(joinedPath);
        texts.push_back(ThreeUnitSizeText(FileSizeQuery(joinedPath), ","));
    }
};

// A prompt answered by a script: each answer is the folder typed into the field, kWithout
// for the button that goes on without the part, or nothing for a cancel.
struct ScriptedPrompt : NextDiskPrompt {
    static constexpr const char* kWithout = "\x01 without the disk";
    struct Question {
        std::string expectedName;
        std::string folder;
        std::string text;
        std::string ejectedFor;  // the folder field when the disk was ejected
        std::string lastPart;    // the part read before the question
        bool canGoOnWithout = false;
    };
    std::deque<std::optional<std::string>> answers;
    std::vector<Question> questions;
    std::string field;
    PromptResult result = PromptResult::NoAnswer;

    void Prepare(const NextDiskQuestion& question) override {
        questions.push_back({question.expectedName, question.folder, question.text, "", question.lastPartPath,
                             question.canGoOnWithout});
        field = question.folder;
    }
    void EjectDisk() override { questions.back().ejectedFor = field; }
    PromptResult Ask() override {
        result = PromptResult::NoAnswer;
        if (!answers.empty() && answers.front() == std::string(kWithout)) {
            result = questions.back().canGoOnWithout ? PromptResult::GoOnWithout : PromptResult::NoAnswer;
        } else if (!answers.empty() && answers.front()) {
            field = *answers.front();
            result = PromptResult::PartFound;
        }
        if (!answers.empty()) answers.pop_front();
        return result;
    }
    std::string Folder() const override { return field; }
};

// All of it together, ready to hand to the engine.
struct ScriptedJoinFrontEnd {
    ScriptedJoinFrontEnd() { options.prompt = &prompt; }
    ScriptedOptions options;
    RecordingProgress progress;
    RecordingSizeIndicator sizeIndicator;
    CountingMessages messages;
    ScriptedConfirmation replaceJoined;
    RecordingNotes notes;
    ScriptedConfirmation joinUnchecked;
    ScriptedPrompt prompt;
    ScriptedConfirmation startFromPartBelow;
    // Asked only where a test hands it to the front end: continueJoin = &goOn.
    ScriptedConfirmation goOn;
    JoinFrontEnd FrontEnd() {
        return JoinFrontEnd{options, progress, sizeIndicator, messages, replaceJoined, notes, joinUnchecked, &startFromPartBelow};
    }
};

// The engine as the join command hands it its set: gathered from the first part, the joined
// file where the options put it.
inline JoinResult JoinSet(const std::string& firstPart, const std::string& joinedPath, JoinFrontEnd& frontEnd,
                          const std::string& targetFolder = "") {
    const std::string joined = WhereJoined(joinedPath, frontEnd.options.SeparateFolder(), targetFolder);
    return Join(PartSet::Gather(firstPart), joined, frontEnd);
}

}  // namespace skarvel::testing
