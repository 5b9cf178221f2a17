// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/JoinCommand.h"

#include <limits>

#include "join/JoinEngine.h"
#include "join/PartSet.h"
#include "parts/PartNames.h"
#include "parts/PathComponents.h"
#include "platform/FileStream.h"
#include "platform/FileSizeQuery.h"

namespace skarvel {
namespace {

// The recorded name comes from outside: only a plain file name in the parts' folder is used.
std::optional<std::string> RecordedName(const std::optional<PartSetManifest>& manifest) {
    return manifest ? UsableFileName(manifest->fileName) : std::nullopt;
}

std::string JoinedPathFor(const JoinRequest& request, const std::optional<PartSetManifest>& manifest) {
    const std::optional<std::string> recorded = RecordedName(manifest);
    if (recorded && request.extension && request.extensionOfRecordedName) {
        return FolderComponent(request.firstPart) + WithOtherExtension(*recorded, *request.extension);
    }
    if (request.extension) return JoinedName(request.firstPart, *request.extension);
    if (recorded) return FolderComponent(request.firstPart) + *recorded;
    if (std::optional<std::string> meant = NameWithExtensionOf(request.firstPart)) return *meant;
    return JoinedName(request.firstPart, kDefaultExtension);
}

// The set's parts as the manifest's size and the first part's size give them; the last one
// may be smaller.
std::optional<int> PartCountOf(const PartSetManifest& manifest, std::int64_t firstPartSize) {
    if (manifest.size == 0) return 1;
    if (firstPartSize <= 0) return std::nullopt;
    const std::int64_t count = manifest.size / firstPartSize + (manifest.size % firstPartSize != 0 ? 1 : 0);
    if (count > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(count);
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
    const JoinResult result = Join(request.firstPart, joinedPath, request.targetFolder, frontEnd, manifest);
    // The command line's completion line names the file where it was written.
    return JoinReport(result, request.targetFolder.empty() ? joinedPath : InTargetFolder(request.targetFolder, joinedPath));
}

PickedPartDefaults DefaultsForPickedPart(const std::string& firstPart) {
    NoNotes notes;
    const std::optional<PartSetManifest> manifest = ReadManifestBeside(firstPart, notes);
    PickedPartDefaults defaults;
    if (const std::optional<std::string> recorded = RecordedName(manifest)) {
        defaults.extension = ExtensionText(*recorded).value_or("");
    } else if (const std::optional<std::string> meant = NameWithExtensionOf(firstPart)) {
        defaults.extension = ExtensionText(*meant);
    }
    if (manifest) defaults.partCount = PartCountOf(*manifest, FileSizeQuery(firstPart));
    return defaults;
}

}  // namespace skarvel
