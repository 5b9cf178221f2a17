// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frontend/MessageProcessor.h"

namespace skarvel::cli {

// While it lives, SIGINT, SIGTERM and SIGHUP ask the running command to stop instead of
// ending the program at once, so that the command can remove what it wrote. The engines ask
// between two transfers, as the window's close box is asked.
class StopSignals final : public MessageProcessor {
public:
    StopSignals();
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    void ProcessMessages() override {}
    bool StopRequested() const override;
    // The signal that asked, 0 while none has.
    int Signal() const;
};

}  // namespace skarvel::cli
