// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules of a set of parts: which part exists, whether a joined name is one of them, and
// the set measured against its manifest (where it ends, which part is missing or does not
// fit, what lies beyond its end, whether the joined bytes are the recorded ones).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "join/JoinOutcome.h"
#include "parts/Manifest.h"
#include "frontend/CommandNotes.h"

namespace skarvel {

// An existing part: any entry that is not a folder, whatever its date; a link whose target
// is gone too, so that the join reports it rather than stopping short. A part that cannot be
// looked up, for any reason but its absence, raises the open error.
bool IsExistingPart(const std::string& path);

// Whether creating `joinedPath` would hit a part that the join reads from the first part's
// folder, or the name it would look for after the last of them.
bool JoinedFileIsAPart(const std::string& firstPart, const std::string& joinedPath);

// Whether the joined file has the manifest's size and CRC-32; notes both when it has not.
bool MatchesManifest(const PartSetManifest& manifest, std::int64_t size, std::uint32_t crc, CommandNotes& notes);

// Manifests are a few dozen bytes; anything much larger is none.
inline constexpr std::size_t kLargestManifest = 64 * 1024;

// What lies where the manifest of a part's set would be (movie.001 gives movie.crc).
struct ManifestBeside {
    std::string path;
    std::optional<PartSetManifest> manifest;  // one that can be used
    std::string unusable;                     // why the one that is there cannot be; empty else
};

// Looks for the manifest beside a part by its exact name. One that is there but is no regular
// file, is empty or too large, or cannot be read or parsed, is unusable; a FIFO or a device is
// never opened, so nothing waits on it or acts on it.
ManifestBeside LookUpManifestBeside(const std::string& part);

// The usable manifest beside a part. An unusable one is noted, and the caller goes on as
// without one: for a join that finds it only once everything is written.
std::optional<PartSetManifest> ReadManifestBeside(const std::string& part, CommandNotes& notes);

struct PartSetCheck {
    enum class Verdict { Complete, PartMissing, PartDoesNotFit };
    Verdict verdict = Verdict::Complete;
    int partCount = 0;                   // the parts of the set, from the first on
    std::string problemPart;             // the file name of the missing or misfitting part
    std::vector<std::string> leftovers;  // the file names of parts after the set's end
};

// Takes the parts in order until their sizes reach the set's size. A part that would cross
// it does not fit; a set that ends short of it misses its next part. One empty part right
// after the size is reached is the set's own last one (a size that is a multiple of the
// part size); any further part is a leftover of an earlier split.
PartSetCheck CheckPartSet(const std::string& firstPart, std::int64_t setSize);
// The same against the manifest; a set whose manifest was never finished (its split failed
// or was killed) is never complete: when every size fits, its last part is the one named.
PartSetCheck CheckPartSet(const std::string& firstPart, const PartSetManifest& manifest);

// The refusal of a set that misses a part or holds one that does not fit; nothing for a
// complete set, whose leftovers are noted then, in one line.
std::optional<JoinResult> RefusalOf(const PartSetCheck& check, CommandNotes& notes);

}  // namespace skarvel
