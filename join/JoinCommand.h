// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The join command's flow, the same for the window and the command line: the set gathered
// once, the question about a manifest that cannot be used, the joined name and where it goes,
// the join, and what to tell of it. The front ends only choose where the texts go.

#include <optional>
#include <string>

#include "base/Report.h"
#include "join/JoinFrontEnd.h"
#include "set/JoinedName.h"

namespace skarvel {

struct JoinRequest {
    std::string firstPart;
    JoinedNameRequest naming;
    // Where the separate-folder option puts the joined file, while that option is on: a folder
    // ending in "/".
    std::string targetFolder;
};

Report RunJoinCommand(const JoinRequest& request, JoinFrontEnd& frontEnd);

// The refusal of a set's manifest or recovery file picked where a first part was wanted,
// naming the part to pick instead; nothing for any other name. Join and verify alike.
std::optional<Report> RefusalOfSetFile(const std::string& picked);

// Where the joined file goes: beside the parts, or in the target folder while the
// separate-folder option is on.
std::string WhereJoined(const std::string& besideParts, bool separateFolder, const std::string& targetFolder);

// What the window fills in once a first part is picked, from its set: the extension the
// joined file should get (the recorded name's, empty when it has none, else the EXT of a
// part NAME.EXT.NNN) and, with a manifest, the number of parts (the recorded size over the
// first part's size, rounded up).
struct PickedPartDefaults {
    std::optional<std::string> extension;
    std::optional<int> partCount;
};
PickedPartDefaults DefaultsForPickedPart(const std::string& firstPart);

}  // namespace skarvel
