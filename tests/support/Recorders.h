// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stand-ins for the window that remember what the engines did to it.

#include <gtest/gtest.h>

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

// The bar as it moves, positions set and shown partway in one sequence.
struct RecordingMoves : ProgressIndicator {
    struct Move {
        bool partway;
        double position;
    };
    std::vector<Move> moves;
    void SetMaximum(int) override {}
    void SetPosition(int position) override { moves.push_back({false, static_cast<double>(position)}); }
    void ShowPartway(double position) override { moves.push_back({true, position}); }
};

// Checks that the bar only moves forward between the positions set, reaches each set
// position exactly before it is set, and moves partway at least once inside the step to
// `movedInside` (a position set). Gives the positions set, in order.
inline std::vector<double> CheckedPositions(const std::vector<RecordingMoves::Move>& moves, double movedInside) {
    std::vector<double> positions;
    std::vector<double> partway;  // since the position set last
    for (const RecordingMoves::Move& move : moves) {
        if (move.partway) {
            const double from = partway.empty() ? (positions.empty() ? move.position : positions.back()) : partway.back();
            EXPECT_GE(move.position, from) << "the bar went back";
            partway.push_back(move.position);
            continue;
        }
        if (!partway.empty()) {
            EXPECT_EQ(partway.back(), move.position) << "the step ended elsewhere";
        }
        if (move.position == movedInside) {
            EXPECT_TRUE(!partway.empty() && partway.front() < movedInside) << "the bar stood still inside the step";
        }
        positions.push_back(move.position);
        partway.clear();
    }
    return positions;
}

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
