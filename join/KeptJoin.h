// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A join that goes on where an earlier one of the same set into the same place stopped: the
// joined file's note (UnfinishedJoin.h) names the parts that are whole in it. Before it is
// offered, the note is held against the set (its first part, the manifest's size and CRC-32,
// each whole part's size as the parts and the recovery description give it) and against the
// file's size; once the user says so, the kept bytes are read once, aside, for their CRC-32
// and, where the set has recovery files, for their slices' checksums. A file that does not
// match is never gone on with: the refusal says why, before the question to replace it.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "join/JoinFrontEnd.h"
#include "join/UnfinishedJoin.h"
#include "set/Manifest.h"
#include "set/PartSet.h"
#include "set/SetRecovery.h"

namespace skarvel {

// What the joined file keeps of the earlier join, checked: the whole parts' sizes, and the
// CRC-32 of their bytes, which the join's own sum goes on from.
struct KeptJoin {
    std::vector<std::int64_t> parts;
    std::int64_t bytes = 0;
    std::uint32_t crc = 0;
};

struct GoOnOffer {
    // The note, when the join may go on after its parts.
    std::optional<UnfinishedJoinNote> note;
    std::string nextPart;  // the file name of the first part not yet whole
    // Why it may not, when the file holds a join that did not finish; empty else.
    std::string refusal;
};

// The set as the join has it: its parts in one folder, or its first part alone when the parts
// lie on several disks (`partCount` then nothing).
struct SetBeingJoined {
    const PartSet& set;
    const std::optional<PartSetManifest>& manifest;
    const SetRecovery* recovery;
    std::optional<int> partCount;
};

// Whether the joined file holds an unfinished join of this set that may go on, by what is
// known without reading it.
GoOnOffer OfferToGoOn(const SetBeingJoined& joining, const std::string& joinedPath);

// Reads the kept bytes once, aside, the bar moving from 1 towards the first part not yet whole
// on the scale `scale`; their checksums against the recovery files when `recovery` describes
// the set. Gives what is kept, or why the file cannot be gone on with. A stop raises
// OperationStopped, the file as it was.
std::variant<KeptJoin, std::string> CheckKeptBytes(const UnfinishedJoinNote& note, const std::string& joinedPath,
                                                   const SetBeingJoined& joining, int scale, JoinFrontEnd& frontEnd);

// The question before a join goes on, naming the part it goes on from.
std::string GoOnQuestion(const std::string& partName);

}  // namespace skarvel
