#pragma once
// The join of parts that lie on several disks: the part total comes from the options, and
// before each part after the first the prompt asks where that part is.

#include <string>

#include "join/JoinFrontEnd.h"
#include "join/JoinOutcome.h"
#include "join/NextDiskPrompt.h"

namespace skarvel {

// Copies up to the part total's parts into the joined file, asking for each after the first
// in a folder that starts as the first part's. A cancelled question sets the prompt's
// result to JoinCancelled and ends the join with the parts copied so far.
JoinOutcome JoinFromSeveralDisks(const std::string& firstPart, const std::string& joinedPath,
                                 JoinFrontEnd& frontEnd, NextDiskPrompt& prompt);

}  // namespace skarvel
