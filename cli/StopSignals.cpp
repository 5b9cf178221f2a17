// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/StopSignals.h"

#include <csignal>
#include <iterator>

namespace skarvel::cli {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Written only by the handler and read by StopRequested and Signal; a later signal overwrites an
// earlier one.
volatile std::sig_atomic_t caughtSignal = 0;
// previous[i] keeps the action that was in place for kStopSignals[i], so that the destructor can
// put it back.
struct sigaction previous[sizeof kStopSignals / sizeof kStopSignals[0]];

extern "C" void RememberSignal(int signal) { caughtSignal = signal; }

}  // namespace

StopSignals::StopSignals() {
    struct sigaction action {};
    action.sa_handler = RememberSignal;
    sigemptyset(&action.sa_mask);
    // Calls in progress go on: the command looks at the signal between its transfers.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &action, &previous[i]);
}

// Puts back each saved action, so the handlers last only as long as this object.
StopSignals::~StopSignals() {
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &previous[i], nullptr);
}

bool StopSignals::StopRequested() const { return caughtSignal != 0; }

int StopSignals::Signal() const { return caughtSignal; }

}  // namespace skarvel::cli
