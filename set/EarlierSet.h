// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parts of an earlier split that a new split of the same name meets: those it writes
// over, and those after its new last part. The latter are removed once the user has agreed,
// so that neither this program nor another tool (7-Zip, cat) ever joins them to the new set.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/MessageProcessor.h"
#include "platform/FileIdentity.h"

namespace skarvel {

struct EarlierParts {
    std::int64_t replaced = 0;           // among the new split's own part names
    std::vector<std::string> leftovers;  // after its last part, numbered on without a gap
    // The source itself is at one of the new split's own part names (rec.002, or a hard link
    // to it there): it would be written over before it is read.
    bool sourceAmongParts = false;
    // The first of them that is a symbolic link, and where it leads: replacing it replaces the
    // link itself.
    std::optional<std::pair<std::string, std::string>> link;

    std::int64_t Count() const { return replaced + static_cast<std::int64_t>(leftovers.size()); }
};

// Only parts count: a folder of a part's name is none, nor is the source itself, which also
// ends the leftovers (splitting rec.005 never removes rec.005).
// `partsBase` is the path whose part names the parts get, when they go to another folder than
// the source's.
EarlierParts FindEarlierParts(const std::string& sourcePath, const FileIdentity& source, std::int64_t partCount,
                              const std::string& partsBase = {});
// Those among the parts first..last only, as a split onto several disks writes them onto one:
// no leftovers.
EarlierParts FindEarlierPartsAmong(const std::string& partsBase, const std::string& sourcePath, const FileIdentity& source,
                                   std::int64_t first, std::int64_t last);
// Every part of the earlier set on one disk of a split onto several, whatever its number (from
// 1): the set there may have been cut in another size, so its numbers say nothing of where the
// new parts go. Those among first..last are replaced, the others are leftovers, by their
// numbers; with first above last every one is.
EarlierParts FindEarlierPartsOnDisk(const std::string& partsBase, const std::string& sourcePath, const FileIdentity& source,
                                    std::int64_t first, std::int64_t last);

// Removes the leftovers' names, then makes their removal durable; one that cannot go is told
// to `couldNotGo` with the system's reason, and the others still go.
// With `messages`, the wait for the device is on a thread of its own and the messages pass.
void RemoveLeftovers(const EarlierParts& parts,
                     const std::function<void(const std::string& part, const std::string& reason)>& couldNotGo,
                     MessagesWhenDue* messages = nullptr);

}  // namespace skarvel
