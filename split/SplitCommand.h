// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The split command's flow, the same for the window and the command line: the part size
// from its text, the refusal of an invalid one, the split, and what to tell of it. The front
// ends only choose where the texts go.

#include <cstdint>
#include <optional>
#include <string>

#include "base/Report.h"
#include "split/SplitEngine.h"

namespace skarvel {

enum class PartSizeForms {
    Box,          // as the part size box holds it: a preset or kilobytes
    CommandLine,  // those, and the byte counts with suffixes of `split -b`
};

struct SplitRequest {
    std::string source;
    std::string partSizeText;
    PartSizeForms forms = PartSizeForms::Box;
    // Instead of the text: this many parts of one size.
    std::optional<std::int64_t> partCount{};
    Manifest manifest = Manifest::Write;
};

// A size text that is no integer raises "'%s' is not a valid integer value"; platform
// errors of the split leave as exceptions.
Report RunSplitCommand(const SplitRequest& request, SplitFrontEnd& frontEnd);

}  // namespace skarvel
