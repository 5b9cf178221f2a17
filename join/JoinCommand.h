// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The join command's flow, the same for the window and the command line: the manifest, the
// joined name, the join, and what to tell of it. The front ends only choose where the texts
// go.

#include <optional>
#include <string>

#include "base/Report.h"
#include "join/JoinFrontEnd.h"

namespace skarvel {

inline constexpr const char* kDefaultExtension = "avi";

struct JoinRequest {
    std::string firstPart;
    // The joined name's extension text, put after the first part less three characters.
    // Without one: the file name the manifest records, when it has a usable one, else NAME.EXT
    // for a first part NAME.EXT.NNN, else "avi".
    std::optional<std::string> extension;
    std::string targetFolder;  // where the separate-folder option puts the file: empty, or ending in "/"
    // The window's extension box: with a manifest's usable name, the joined name is that name
    // with the extension in place of its own.
    bool extensionOfRecordedName = false;
};

Report RunJoinCommand(const JoinRequest& request, JoinFrontEnd& frontEnd);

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
