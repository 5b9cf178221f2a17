// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/MessageProcessor.h"

#include <gtest/gtest.h>

#include <thread>

#include "base/Errors.h"
#include "tests/support/Recorders.h"

namespace skarvel {
namespace {

using namespace std::chrono_literals;
using testing::CountingMessages;

// A thousand quick steps call the window nothing because kMessagesEvery has not yet passed; after
// a sleep past it, one step calls it once, and the step right after does not, since the wait
// counts again from that call.
TEST(MessagesWhenDue, QuickStepsLetTheMessagesThroughOnlyOnceTheirTimeHasCome) {
    CountingMessages window;
    MessagesWhenDue messages(&window);
    for (int step = 0; step < 1000; ++step) messages.AfterStep();
    EXPECT_EQ(window.calls, 0);
    std::this_thread::sleep_for(kMessagesEvery + 5ms);
    messages.AfterStep();
    EXPECT_EQ(window.calls, 1);
    messages.AfterStep();
    EXPECT_EQ(window.calls, 1);
}

// A stop is taken after the very next step, not only when the messages are due.
TEST(MessagesWhenDue, AStopAskedForIsRaisedAfterTheNextStep) {
    CountingMessages window;
    // With stopAfter at 0 the stop is already asked for, so the very first step throws without
    // calling the window at all.
    window.stopAfter = 0;
    MessagesWhenDue messages(&window);
    EXPECT_THROW(messages.AfterStep(), OperationStopped);
    EXPECT_EQ(window.calls, 0);
}

TEST(MessagesWhenDue, AWaitLetsTheMessagesThroughBetweenItsTurns) {
    CountingMessages window;
    MessagesWhenDue messages(&window);
    int turns = 0;
    // Each turn is handed kMessagesEvery as the longest it may take. Four turns have three gaps
    // between them, and the messages pass once in each gap.
    messages.WaitUntil([&](std::chrono::milliseconds most) {
        EXPECT_EQ(most, kMessagesEvery);
        return ++turns == 4;
    });
    EXPECT_EQ(window.calls, 3);
}

TEST(MessagesWhenDue, AStopDuringAWaitIsRaisedAtOnceOrOnceItIsDone) {
    CountingMessages window;
    window.stopAfter = 1;
    int turns = 0;
    const auto fiveTurns = [&](std::chrono::milliseconds) { return ++turns == 5; };

    MessagesWhenDue raising(&window);
    // By default the stop is raised right after the first turn, so the wait ends there.
    EXPECT_THROW(raising.WaitUntil(fiveTurns), OperationStopped);
    EXPECT_EQ(turns, 1);

    turns = 0;
    MessagesWhenDue later(&window);
    // With Later, the wait runs all five turns and holds the stop back until TakeStop raises it.
    EXPECT_NO_THROW(later.WaitUntil(fiveTurns, MessagesWhenDue::StopWhileWaiting::Later));
    EXPECT_EQ(turns, 5);
    EXPECT_THROW(later.TakeStop(), OperationStopped);
}

TEST(MessagesWhenDue, WithNobodyToAnswerAWaitJustWaits) {
    // With no window, a wait only runs its turns, and neither a step nor TakeStop can raise a
    // stop.
    MessagesWhenDue unattended(nullptr);
    int turns = 0;
    unattended.WaitUntil([&](std::chrono::milliseconds) { return ++turns == 2; });
    EXPECT_EQ(turns, 2);
    EXPECT_NO_THROW(unattended.AfterStep());
    EXPECT_NO_THROW(unattended.TakeStop());
}

}  // namespace
}  // namespace skarvel
