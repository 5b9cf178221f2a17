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

// The number the join goes on from at this part: the one its name carries, else 1. The part
// after it is the one numbered next, so a set numbered from .000 joins whole and a picked
// middle part is never followed by the parts before it.
int StartingNumber(const std::string& part);
// The part the join takes after this one: the name numbered one above it.
std::string NextPart(const std::string& part);

// The part numbered just below the picked one, when it is there: the join may be meant to
// start from it.
std::optional<std::string> PartBelow(const std::string& part);

// Whether creating `joinedPath` would hit a part that the join reads from the first part's
// folder, or the name it would look for after the last of them.
bool JoinedFileIsAPart(const std::string& firstPart, const std::string& joinedPath);

// Whether the joined file has the manifest's size and CRC-32; notes both when it has not.
bool MatchesManifest(const PartSetManifest& manifest, std::int64_t size, std::uint32_t crc, CommandNotes& notes);

// Manifests are a few dozen bytes; anything much larger is none.
inline constexpr std::size_t kLargestManifest = 64 * 1024;

// What lies where the manifest of a part's set would be: movie.001 gives movie.crc; where that
// is not there, the name less its number as Krusader and Total Commander write it (a part that
// carries no number: movie.avi gives movie.avi.crc).
struct ManifestBeside {
    std::string path;
    std::optional<PartSetManifest> manifest;  // one that can be used
    std::string unusable;                     // why the one that is there cannot be; empty else
};

// Looks for the manifest beside a part by its exact names. One that is there but is no regular
// file, is empty or too large, or cannot be read or parsed, is unusable; a FIFO or a device is
// never opened, so nothing waits on it or acts on it.
ManifestBeside LookUpManifestBeside(const std::string& part);

// The usable manifest beside a part. An unusable one is noted, and the caller goes on as
// without one: for a join that finds it only once everything is written.
std::optional<PartSetManifest> ReadManifestBeside(const std::string& part, CommandNotes& notes);

struct PartSetCheck {
    enum class Verdict { Complete, PartMissing, PartShort, PartDoesNotFit };
    Verdict verdict = Verdict::Complete;
    int partCount = 0;                   // the parts of the set, from the first on
    std::string problemPart;             // the file name of the missing, short or misfitting part
    std::vector<std::string> leftovers;  // the file names of parts after the set's end
};

// Takes the parts in order until their sizes reach the set's size. A part that would cross
// it does not fit; a set that ends short of it misses its next part, unless a part before
// that is smaller than the first while less than a part is missing: every part but the last
// has the first one's size, so that one is short (a copy that broke off, a download that
// stopped). One empty part right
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
