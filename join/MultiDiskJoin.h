// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The join of parts that lie on several disks: the part total comes from the option, and
// before each part after the first the prompt asks where that part is.

#include <string>

#include "join/JoinFrontEnd.h"
#include "join/JoinOutcome.h"
#include "join/KeptJoin.h"
#include "join/UnfinishedJoin.h"
#include "set/PartSet.h"
#include "set/SetRecovery.h"

namespace skarvel {

// Copies up to the part total's parts into the joined file, asking for each after the first
// in a folder that starts as the first part's. A question that ends without the part ends
// the join as cancelled, with the parts copied so far. The other disks cannot be seen in
// advance: the joined file's size and CRC-32 are checked at the end, with the manifest from
// beside the first part or, failing that, from beside the last part read; a join that does not
// start at its set's first part is checked by none.
//
// With the recovery files of the set (looked up beside its first part, or found beside a
// later one), each part is checked as soon as it is read from its disk; a damaged one is asked
// for again (another copy of its disk), and where the recovery files can rebuild it, or a
// part whose disk is lost, the prompt lets the user go on without; what is left is rebuilt
// at the end.
//
// With `kept`, the joined file keeps the first parts of an earlier join, checked, and the
// prompt asks at once for the disk of the first part not yet whole.
JoinResult JoinFromSeveralDisks(const PartSet& set, bool atTheSetsStart, const std::string& joinedPath,
                                JoinFrontEnd& frontEnd, SeveralDisks& severalDisks, SetRecovery* recovery,
                                UnfinishedJoin& note, const KeptJoin* kept = nullptr);

}  // namespace skarvel
