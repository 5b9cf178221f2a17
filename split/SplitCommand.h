// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The split command's flow, the same for the window and the command line: the refusal of an
// invalid size, the split, and what to tell of it. The front ends only choose where the texts
// go.

#include <optional>
#include <string>

#include "base/Report.h"
#include "split/DiskSplit.h"
#include "split/PartSize.h"
#include "split/SplitEngine.h"

namespace skarvel {

struct SplitRequest {
    std::string source;
    // As the front end resolved the size text or the count it was given.
    PartSizing sizing;
    Manifest manifest = Manifest::Write;
    // Recovery data besides the index that every split with a manifest writes.
    std::optional<par2::RecoveryWish> recovery = std::nullopt;
    // Where the parts go, disk after disk; none: beside the source.
    SplitDisks* disks = nullptr;
};

// Platform errors of the split leave as exceptions.
Report RunSplitCommand(const SplitRequest& request, SplitFrontEnd& frontEnd);

}  // namespace skarvel
