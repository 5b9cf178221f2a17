// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "base/Report.h"
#include "frontend/CommandNotes.h"
#include "frontend/MessageProcessor.h"
#include "frontend/ProgressIndicator.h"

namespace skarvel {

// Rebuilds the missing and damaged parts of the set of `firstPart` where they lie, from the
// recovery files beside it, as `par2 repair` does, so that a lost disc can be burned again.
// Only the part names the set's own rules give are written, in the set's folder: each under
// a temporary name of its own, the good bytes of the part that was there copied and the
// rebuilt slices written at their places, checked against the recorded MD5 and put on the
// device before it takes the part's name. A repair that fails or is stopped leaves the parts
// that were there as they were. The first part itself may be missing. The progress is the
// percentage of the bytes read.
Report RepairPartSet(const std::string& firstPart, ProgressIndicator& progress, MessageProcessor& messages,
                     CommandNotes& notes);

}  // namespace skarvel
