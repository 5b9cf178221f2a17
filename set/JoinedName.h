// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The name a set's joined file gets: the extension asked for after the first part less its
// number, or the name the manifest records, or the name the parts were cut from.

#include <optional>
#include <string>

#include "base/Translation.h"
#include "set/Manifest.h"

namespace skarvel {

// The extension of a joined file when nothing tells another.
inline constexpr const char* kDefaultExtension = "avi";

struct JoinedNameRequest {
    // The joined name's extension text, put after the first part less three characters.
    // Without one: the file name the manifest records, when it has a usable one, else NAME.EXT
    // for a first part NAME.EXT.NNN, else kDefaultExtension.
    std::optional<std::string> extension;
    // The window's extension box: with a manifest's usable name, the joined name is that name
    // with the extension in place of its own.
    bool extensionOfRecordedName = false;
};

// The path of the joined file beside the first part.
std::string JoinedPathFor(const std::string& firstPart, const JoinedNameRequest& request,
                          const std::optional<PartSetManifest>& manifest);

// The extension a picked part's set should get: the recorded name's (empty when it has none),
// else the EXT of a part NAME.EXT.NNN; nothing when neither tells.
std::optional<std::string> SetExtension(const std::string& firstPart, const std::optional<PartSetManifest>& manifest);

}  // namespace skarvel
