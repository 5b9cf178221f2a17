// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A set of parts as one value, gathered once by a command and handed to everything that
// needs it: the parts numbered on from the first one as long as they are there, with their
// sizes and identities, and the manifest beside them or why it cannot be used. The part
// numbering rules that the set is walked by are here too.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileIdentity.h"
#include "set/ManifestBeside.h"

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
// The part `k` places after the first part (0: the first part itself).
std::string PartFromFirst(const std::string& firstPart, std::int64_t k);

// The lowest part of the unbroken run of numbers just below the picked one, when the part just
// below is there: the join may be meant to start from it, at the set's first part.
std::optional<std::string> PartBelow(const std::string& part);

struct PartFile {
    std::string path;
    std::int64_t size = 0;                  // 0 for a link whose target is gone
    std::optional<FileIdentity> identity;   // nothing for such a link
};

class PartSet {
public:
    // The parts from `firstPart` on and the manifest beside them. The first part is opened
    // once, so that one that cannot be read raises the open error before anything else.
    static PartSet Gather(const std::string& firstPart);
    // The same with the manifest already looked up beside it.
    static PartSet Gather(const std::string& firstPart, ManifestBeside manifest);
    // The same set started from another of its parts: the manifest is the same one.
    PartSet From(const std::string& firstPart) const;

    const std::string& FirstPart() const { return firstPart_; }
    // The parts that are there, in order: the first one and each next one up to a gap.
    const std::vector<PartFile>& Parts() const { return parts_; }
    // The name that the part after the last one would have: a join looks for it next.
    const std::string& NameAfterLast() const { return nameAfterLast_; }
    const ManifestBeside& Manifest() const { return manifest_; }

    // Whether creating `path` would hit one of the parts, or the name after the last (the
    // file would be there by the time a join looks for it). A link is judged by where it
    // leads: creating it creates that file.
    bool WouldBeHitBy(const std::string& path) const;
    // The same, or one of the files read beside the parts (the recovery files).
    bool WouldBeHitBy(const std::string& path, const std::vector<std::string>& alsoRead) const;

private:
    PartSet(std::string firstPart, ManifestBeside manifest);
    void Walk();

    std::string firstPart_;
    std::vector<PartFile> parts_;
    std::string nameAfterLast_;
    ManifestBeside manifest_;
};

}  // namespace skarvel
