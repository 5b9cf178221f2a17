#pragma once
// Stand-ins for the window that remember what the engines did to it.

#include <vector>

#include "platform/MessageProcessor.h"
#include "platform/ProgressIndicator.h"

namespace skarvel::testing {

struct RecordingProgress : ProgressIndicator {
    std::vector<int> maxima;
    std::vector<int> positions;
    void SetMaximum(int maximum) override { maxima.push_back(maximum); }
    void SetPosition(int position) override { positions.push_back(position); }
};

struct CountingMessages : MessageProcessor {
    int calls = 0;
    void ProcessMessages() override { ++calls; }
};

}  // namespace skarvel::testing
