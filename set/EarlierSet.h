// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parts of an earlier split that a new split of the same name meets: those it writes
// over, and those after its new last part. The latter are removed once the user has agreed,
// so that neither this program nor another tool (7-Zip, cat) ever joins them to the new set.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileIdentity.h"

namespace skarvel {

struct EarlierParts {
    std::int64_t replaced = 0;           // among the new split's own part names
    std::vector<std::string> leftovers;  // after its last part, numbered on without a gap

    std::int64_t Count() const { return replaced + static_cast<std::int64_t>(leftovers.size()); }
};

// Only parts count: a folder of a part's name is none, nor is the source itself, which also
// ends the leftovers (splitting rec.005 never removes rec.005).
EarlierParts FindEarlierParts(const std::string& sourcePath, const FileIdentity& source, std::int64_t partCount);

// Removes the leftovers' names; raises the create error for one that cannot go.
void RemoveLeftovers(const EarlierParts& parts);

}  // namespace skarvel
