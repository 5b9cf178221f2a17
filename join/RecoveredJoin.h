// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The join of a set that has recovery files beside it. The set's recovery description is
// read before anything is written, and it says what each part should hold: a part missing,
// or shorter or longer than recorded, is known then, and a join whose known damage is more
// than the recovery files can rebuild is refused at once. Otherwise the parts are copied,
// the range of what is missing kept free at its place, while a follower hashes each part
// from the joined file; then what is missing or damaged is rebuilt into the joined file
// (set/JoinedRecovery.h), and the manifest's CRC-32 checks the whole as it does without.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "join/JoinFrontEnd.h"
#include "join/JoinOutcome.h"
#include "join/KeptJoin.h"
#include "join/UnfinishedJoin.h"
#include "set/JoinedRecovery.h"
#include "set/Manifest.h"
#include "set/SetRecovery.h"

namespace skarvel {

// The recovery files of the set of `partOfSet`, looked up by name (the volumes are read only
// when something is to be rebuilt); nothing when there are none, or when those there cannot
// be used or do not describe the set of the manifest, which is noted.
std::optional<SetRecovery> RecoveryOfSet(const std::string& partOfSet, const std::optional<PartSetManifest>& manifest,
                                         JoinFrontEnd& frontEnd);

struct PlannedPart {
    std::size_t file;                   // in the recovery description
    std::string path;                   // by the set's part names
    std::uint64_t length;               // as recorded
    std::optional<std::uint64_t> size;  // as it is; nothing when it is not there
};

struct RecoveryPlan {
    std::vector<PlannedPart> parts;      // in the parts' order
    std::uint32_t knownMissing = 0;      // slices of parts not there, and those a short part cuts off
    std::uint32_t recoverySlices = 0;    // what the recovery files hold, by their names
    std::vector<std::string> leftovers;  // file names of parts after the set's end
};

// The parts of the set as the recovery description gives them, measured where they lie.
RecoveryPlan PlanRecoveredJoin(const SetRecovery& recovery);

// Joins the planned parts into `joinedPath`, rebuilding what is missing or damaged, and
// checks the result against the manifest when there is one.
// With `kept`, the file keeps the first parts of an earlier join, checked, and the join goes
// on after them.
JoinResult JoinWithRecovery(const std::optional<PartSetManifest>& manifest, SetRecovery& recovery,
                            const RecoveryPlan& plan, const std::string& joinedPath, JoinFrontEnd& frontEnd,
                            UnfinishedJoin& note, const KeptJoin* kept = nullptr);

// What the recovery's outcome makes of a join that wrote `joinedPath`: a refusal, with the
// joined file removed (for too few slices, kept with `keepJoined`), or nothing, the rebuilt
// parts noted.
std::optional<JoinResult> RefusalOfRecovery(const JoinedRecovery::Outcome& outcome, const std::string& joinedPath,
                                            CommandNotes& notes,
                                            bool keepJoined = false);

}  // namespace skarvel
