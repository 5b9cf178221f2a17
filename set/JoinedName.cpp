// SPDX-License-Identifier: GPL-3.0-or-later
#include "set/JoinedName.h"

#include "set/PartNames.h"
#include "text/PathComponents.h"

namespace skarvel {
namespace {

// The recorded name comes from outside: only a plain file name in the parts' folder is used.
std::optional<std::string> RecordedName(const std::optional<PartSetManifest>& manifest) {
    // A manifest whose name is not usable counts as no manifest.
    return manifest ? UsableFileName(manifest->fileName) : std::nullopt;
}

}  // namespace

std::string JoinedPathFor(const std::string& firstPart, const JoinedNameRequest& request,
                          const std::optional<PartSetManifest>& manifest) {
    const std::optional<std::string> recorded = RecordedName(manifest);
    // The requested extension is put on the recorded name only when the request asks for that.
    // Otherwise it goes on the first part's name.
    if (recorded && request.extension && request.extensionOfRecordedName) {
        return FolderComponent(firstPart) + WithOtherExtension(*recorded, *request.extension);
    }
    if (request.extension) return JoinedName(firstPart, *request.extension);
    // With no requested extension, a recorded name is used as it stands, in the first part's
    // folder.
    if (recorded) return FolderComponent(firstPart) + *recorded;
    // With neither a request nor a recorded name, the name the first part implies is used. Failing
    // that, the default extension is used.
    if (std::optional<std::string> meant = NameWithExtensionOf(firstPart)) return *meant;
    return JoinedName(firstPart, kDefaultExtension);
}

std::optional<std::string> SetExtension(const std::string& firstPart, const std::optional<PartSetManifest>& manifest) {
    // A recorded name without an extension gives an empty extension, not nothing. Nothing comes
    // only when neither the manifest nor the first part's name gives one.
    if (const std::optional<std::string> recorded = RecordedName(manifest)) return ExtensionText(*recorded).value_or("");
    if (const std::optional<std::string> meant = NameWithExtensionOf(firstPart)) return ExtensionText(*meant);
    return std::nullopt;
}

}  // namespace skarvel
