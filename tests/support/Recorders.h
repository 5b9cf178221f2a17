// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stand-ins for the window that remember what the engines did to it.

#include <deque>
#include <string>
#include <vector>

#include "frontend/CommandNotes.h"
#include "frontend/Confirmation.h"
#include "frontend/MessageProcessor.h"
#include "frontend/ProgressIndicator.h"

namespace skarvel::testing {

struct RecordingProgress : ProgressIndicator {
    std::vector<int> maxima;
    std::vector<int> positions;
    void SetMaximum(int maximum) override { maxima.push_back(maximum); }
    void SetPosition(int position) override { positions.push_back(position); }
};

// Counts the chances to process messages; asks to stop once it has given `stopAfter` of them.
struct CountingMessages : MessageProcessor {
    int calls = 0;
    int stopAfter = -1;
    void ProcessMessages() override { ++calls; }
    bool StopRequested() const override { return stopAfter >= 0 && calls >= stopAfter; }
};

struct RecordingNotes : CommandNotes {
    std::vector<std::string> notes;
    void Note(const std::string& text) override { notes.push_back(text); }
};

// Answers each question from a list, yes when the list is used up; remembers the questions.
struct ScriptedConfirmation : Confirmation {
    std::deque<bool> answers;
    std::vector<std::string> questions;
    bool Confirm(const std::string& question) override {
        questions.push_back(question);
        if (answers.empty()) return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace skarvel::testing
