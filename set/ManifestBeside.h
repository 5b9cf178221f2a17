// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the manifest of a part's set lies, and what is there: movie.001 gives movie.crc; where
// that is not there, the name less its number as Krusader and Total Commander write it (a part
// that carries no number: movie.avi gives movie.avi.crc). One look-up serves a whole command.

#include <cstddef>
#include <optional>
#include <string>

#include "frontend/CommandNotes.h"
#include "set/Manifest.h"

namespace skarvel {

// Manifests are a few dozen bytes; anything much larger is none.
inline constexpr std::size_t kLargestManifest = 64 * 1024;

struct ManifestBeside {
    std::string path;                         // where it is, or where ours would be
    std::optional<PartSetManifest> manifest;  // one that can be used
    std::string unusable;                     // why the one that is there cannot be; empty else

    bool Found() const { return manifest.has_value() || !unusable.empty(); }
};

// Looks for the manifest beside a part by its exact names, ours first. One that is there but
// is no regular file, is empty or too large, or cannot be read or parsed, is unusable; a FIFO
// or a device is never opened, so nothing waits on it or acts on it.
ManifestBeside LookUpManifestBeside(const std::string& part);

// The usable manifest of a look-up. An unusable one is noted, and the caller goes on as
// without one: for a join that finds it only once everything is written.
std::optional<PartSetManifest> UsableOrNoted(const ManifestBeside& beside, CommandNotes& notes);

}  // namespace skarvel
