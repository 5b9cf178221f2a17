#pragma once
// The join command's flow, the same for the window and the command line: the joined name,
// the join, and what to tell of it. The front ends only choose where the texts go.

#include <string>

#include "base/Report.h"
#include "join/JoinFrontEnd.h"

namespace skarvel {

struct JoinRequest {
    std::string firstPart;
    std::string extension;     // the joined name's extension text, put after the first part less three characters
    std::string targetFolder;  // where the separate-folder option puts the file: empty, or ending in "/"
};

Report RunJoinCommand(const JoinRequest& request, JoinFrontEnd& frontEnd);

}  // namespace skarvel
