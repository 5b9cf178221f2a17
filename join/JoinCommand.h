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
    // Without one: the file name the manifest records, when it has a usable one, else "avi".
    std::optional<std::string> extension;
    std::string targetFolder;  // where the separate-folder option puts the file: empty, or ending in "/"
};

Report RunJoinCommand(const JoinRequest& request, JoinFrontEnd& frontEnd);

}  // namespace skarvel
