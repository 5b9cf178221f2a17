// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/JoinCommand.h"

#include "join/JoinEngine.h"
#include "join/PartSet.h"
#include "parts/PartNames.h"
#include "parts/PathComponents.h"

namespace skarvel {
namespace {

// The recorded name comes from outside: only a plain file name in the parts' folder is used.
std::string JoinedPathFor(const JoinRequest& request, const std::optional<PartSetManifest>& manifest) {
    if (request.extension) return JoinedName(request.firstPart, *request.extension);
    if (manifest) {
        if (const std::optional<std::string> name = UsableFileName(manifest->fileName)) {
            return FolderComponent(request.firstPart) + *name;
        }
    }
    return JoinedName(request.firstPart, kDefaultExtension);
}

}  // namespace

Report RunJoinCommand(const JoinRequest& request, JoinFrontEnd& frontEnd) {
    const std::optional<PartSetManifest> manifest = ReadManifestBeside(request.firstPart, frontEnd.notes);
    const std::string joinedPath = JoinedPathFor(request, manifest);
    return JoinReport(Join(request.firstPart, joinedPath, request.targetFolder, frontEnd, manifest), joinedPath);
}

}  // namespace skarvel
