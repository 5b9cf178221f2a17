// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/JoinCommand.h"

#include "join/JoinEngine.h"
#include "join/PartSet.h"
#include "parts/PartNames.h"
#include "parts/PathComponents.h"
#include "platform/FileStream.h"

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
    const ManifestBeside beside = LookUpManifestBeside(request.firstPart);
    if (!beside.unusable.empty()) {
        // A first part that is not there is the open error, before any question.
        TFileStream::OpenForReading(request.firstPart).Close();
        const std::string question = JoinUncheckedQuestion(beside.path, beside.unusable);
        if (!frontEnd.joinUnchecked.Confirm(question)) return {ReportKind::Declined, question};
    }
    const std::optional<PartSetManifest>& manifest = beside.manifest;
    const std::string joinedPath = JoinedPathFor(request, manifest);
    Report report = JoinReport(Join(request.firstPart, joinedPath, request.targetFolder, frontEnd, manifest), joinedPath);
    // A name the user did not give is told, so that nobody looks for another file.
    if (!request.extension && report.kind == ReportKind::Done) {
        report.text = JoinDoneNamingText(
            request.targetFolder.empty() ? joinedPath : InTargetFolder(request.targetFolder, joinedPath));
    }
    return report;
}

}  // namespace skarvel
