#include "join/JoinCommand.h"

#include "join/JoinEngine.h"
#include "parts/PartNames.h"

namespace skarvel {

Report RunJoinCommand(const JoinRequest& request, JoinFrontEnd& frontEnd) {
    const std::string joinedPath = JoinedName(request.firstPart, request.extension);
    return JoinReport(Join(request.firstPart, joinedPath, request.targetFolder, frontEnd), joinedPath);
}

}  // namespace skarvel
