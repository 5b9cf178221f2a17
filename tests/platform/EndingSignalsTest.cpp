// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/EndingSignals.h"

#include <poll.h>

#include <gtest/gtest.h>

#include <csignal>

namespace skarvel {
namespace {

// With a timeout of 0, poll returns at once, and it is true only when this one descriptor has
// data.
bool Readable(int fd) {
    pollfd wake{fd, POLLIN, 0};
    return ::poll(&wake, 1, 0) == 1;
}

// Received keeps the first signal, SIGTERM, even after SIGINT. Drain empties the wake descriptor
// but leaves Received as it was.
TEST(EndingSignals, TheFirstSignalDecidesAndWakesTheLoop) {
    EndingSignals signals;
    EXPECT_EQ(signals.Received(), 0);
    EXPECT_FALSE(Readable(signals.WakeDescriptor()));
    std::raise(SIGTERM);
    std::raise(SIGINT);
    EXPECT_EQ(signals.Received(), SIGTERM);
    EXPECT_TRUE(Readable(signals.WakeDescriptor()));
    signals.Drain();
    EXPECT_FALSE(Readable(signals.WakeDescriptor()));
    EXPECT_EQ(signals.Received(), SIGTERM);
}

// Under nohup SIGHUP is ignored from the start: the program outlives its terminal.
TEST(EndingSignals, ASignalIgnoredFromTheStartStaysIgnored) {
    // The earlier action is saved in `before` and put back at the end, so later tests see SIGHUP
    // as the process had it.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    sigaction(SIGHUP, &ignore, &before);
    {
        EndingSignals signals;
        std::raise(SIGHUP);
        EXPECT_EQ(signals.Received(), 0);
        struct sigaction now {};
        sigaction(SIGHUP, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_IGN);
    }
    struct sigaction after {};
    sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN) << "put back as it was, not to the default";
    sigaction(SIGHUP, &before, nullptr);
}

// The destructor of a default-built EndingSignals leaves SIGTERM at SIG_DFL.
TEST(EndingSignals, TheHandledSignalsGoBackToTheirDefaultAfterwards) {
    { EndingSignals signals; }
    struct sigaction now {};
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

}  // namespace
}  // namespace skarvel
