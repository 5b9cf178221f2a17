// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frontend/MessageProcessor.h"
#include "platform/EndingSignals.h"

namespace skarvel::cli {

// While it lives, SIGINT, SIGTERM and SIGHUP ask the running command to stop instead of
// ending the program at once, so that the command can remove what it wrote; a signal ignored
// from the start stays ignored (nohup). The engines ask between two transfers, as the window's
// close box is asked.
class StopSignals final : public MessageProcessor {
public:
    void ProcessMessages() override {}
    bool StopRequested() const override { return signals_.Received() != 0; }
    // The first signal that asked, 0 while none has.
    int Signal() const { return signals_.Received(); }

private:
    EndingSignals signals_;
};

}  // namespace skarvel::cli
