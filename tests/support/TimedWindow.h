// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window as a running command's waits see it: each turn of its messages is timed, a turn
// may do what the test wants then (release a device, ask to stop).

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "frontend/MessageProcessor.h"

namespace skarvel::testing {

struct TimedWindow : MessageProcessor {
    using Clock = std::chrono::steady_clock;

    std::vector<Clock::time_point> turns;
    std::function<void()> onTurn;
    bool stop = false;
    void ProcessMessages() override {
        turns.push_back(Clock::now());
        if (onTurn) onTurn();
    }
    bool StopRequested() const override { return stop; }

    // The longest time between two turns, the start and the end counted as turns.
    Clock::duration LongestGap(Clock::time_point start, Clock::time_point end) const {
        Clock::duration longest{};
        Clock::time_point last = start;
        for (const Clock::time_point turn : turns) {
            longest = std::max(longest, turn - last);
            last = turn;
        }
        return std::max(longest, end - last);
    }
};

}  // namespace skarvel::testing
