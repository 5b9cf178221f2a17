// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A set of parts measured against its manifest: where it ends, which part is missing or does
// not fit, what lies beyond its end, and whether the bytes joined are the recorded ones.

#include <cstdint>
#include <string>
#include <vector>

#include "checksum/Digest.h"
#include "frontend/CommandNotes.h"
#include "set/Manifest.h"
#include "set/PartSet.h"

namespace skarvel {

struct PartSetCheck {
    enum class Verdict { Complete, PartMissing, PartShort, PartDoesNotFit, SplitUnfinished };
    Verdict verdict = Verdict::Complete;
    int partCount = 0;                   // the parts of the set, from the first on
    // The file name of the missing, short or misfitting part; for an unfinished split, the name
    // of the file it was cutting.
    std::string problemPart;
    std::vector<std::string> leftovers;  // the file names of parts after the set's end
};

// Takes the parts in order until their sizes reach the set's size. A part that would cross
// it does not fit; a set that ends short of it misses its next part, unless a part before
// that is smaller than the first while less than a part is missing: every part but the last
// has the set's part size, so that one is short (a copy that broke off, a download that
// stopped). When a part does not fit, the one blamed is the first that breaks the layout of
// the set's part size (the size the first parts share), where one does: a part too large or
// too small early on makes a later one cross the end; a part larger than that size before the
// last one never fits, even where the sizes add up. The empty parts right after
// the size is reached are the set's own last ones (a size that is a multiple of the part
// size, a count of parts larger than the bytes); any further part is a leftover of an earlier
// split.
PartSetCheck CheckPartSet(const PartSet& set, std::int64_t setSize);
// The same against the manifest; a set whose manifest was never finished (its split failed
// or was killed) is never complete, whatever its parts hold.
PartSetCheck CheckPartSet(const PartSet& set, const PartSetManifest& manifest);

// Whether the joined bytes have the manifest's size and digest; notes both when they have not.
bool MatchesManifest(const PartSetManifest& manifest, std::int64_t size, const Digest& digest, CommandNotes& notes);

}  // namespace skarvel
