#pragma once
// The window as the join engines see it, scripted: options as set, the size indicator's
// texts, the progress, and a prompt that answers from a list.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "join/JoinWindow.h"
#include "parts/SizeTexts.h"
#include "platform/FileSizeQuery.h"
#include "tests/support/Recorders.h"

namespace skarvel::testing {

struct ScriptedOptions : JoinOptions {
    bool separateFolder = false;
    bool severalDisks = false;
    // The part total, one value per reading; the last value repeats.
    std::vector<int> partTotals{1};
    mutable int partTotalReadings = 0;

    bool SeparateFolder() const override { return separateFolder; }
    bool SeveralDisks() const override { return severalDisks; }
    int PartTotal() const override {
        const std::size_t at = std::min<std::size_t>(partTotalReadings++, partTotals.size() - 1);
        return partTotals[at];
    }
};

// Shows the size of the watched path, as the window's label does, with a comma.
struct RecordingSizeIndicator : SizeIndicator {
    std::function<std::string()> watchedPath;
    std::vector<std::string> texts;
    void Refresh() override { texts.push_back(ThreeUnitSizeText(FileSizeQuery(watchedPath()), ",")); }
};

// A prompt answered by a script: each answer is the folder typed into the field, or
// nothing for a cancel.
struct ScriptedPrompt : NextDiskPrompt {
    struct Question {
        std::string expectedName;
        std::string folder;
        std::string text;
        std::string ejectedFor;  // the folder field when the tray was opened
    };
    std::deque<std::optional<std::string>> answers;
    std::vector<Question> questions;
    std::string field;
    int result = 0;

    void Prepare(const std::string& expectedName, const std::string& folder, const std::string& text) override {
        questions.push_back({expectedName, folder, text, ""});
        field = folder;
    }
    void EjectTray() override { questions.back().ejectedFor = field; }
    int Ask() override {
        result = 0;
        if (!answers.empty() && answers.front()) {
            field = *answers.front();
            result = 1;
        }
        if (!answers.empty()) answers.pop_front();
        return result;
    }
    std::string Folder() const override { return field; }
    void SetResult(int value) override { result = value; }
};

// All of it together, ready to hand to the engine.
struct ScriptedJoinWindow {
    ScriptedOptions options;
    RecordingProgress progress;
    RecordingSizeIndicator sizeIndicator;
    CountingMessages messages;
    ScriptedPrompt prompt;
    JoinWindow Window() { return JoinWindow{options, progress, sizeIndicator, messages, &prompt}; }
};

}  // namespace skarvel::testing
