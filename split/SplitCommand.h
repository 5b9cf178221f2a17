#pragma once
// The split command's flow, the same for the window and the command line: the part size
// from its text, the refusal of an invalid one, the split, and what to tell of it. The front
// ends only choose where the texts go.

#include <string>

#include "base/Report.h"
#include "platform/MessageProcessor.h"
#include "platform/ProgressIndicator.h"

namespace skarvel {

struct SplitRequest {
    std::string source;
    std::string partSizeText;  // as the part size box holds it
};

// A size text that is no integer raises "'%s' is not a valid integer value"; platform
// errors of the split leave as exceptions.
Report RunSplitCommand(const SplitRequest& request, ProgressIndicator& progress, MessageProcessor& messages);

}  // namespace skarvel
