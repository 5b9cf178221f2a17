// SPDX-License-Identifier: GPL-3.0-or-later
#include "split/EarlierSet.h"

#include "parts/PartNames.h"
#include "parts/PathComponents.h"
#include "parts/Wildcard.h"
#include "platform/FileSizeQuery.h"
#include "platform/SmallFile.h"

namespace skarvel {
namespace {

// A file of the part's name, other than the source. A name with a wildcard is looked up as
// a search would, so it is never taken for the file to remove.
bool IsEarlierPart(const std::string& part, const FileIdentity& source) {
    const std::optional<DirectoryEntry> entry = FindFirstEntry(part);
    return entry && !entry->folder && IdentityOf(part) != source;
}

}  // namespace

EarlierParts FindEarlierParts(const std::string& sourcePath, const FileIdentity& source, std::int64_t partCount) {
    EarlierParts earlier;
    for (std::int64_t k = 1; k <= partCount; ++k) {
        if (IsEarlierPart(PartName(sourcePath, k), source)) ++earlier.replaced;
    }
    if (HasWildcard(FileNameComponent(sourcePath))) return earlier;
    for (std::int64_t k = partCount + 1;; ++k) {
        std::string part = PartName(sourcePath, k);
        if (!IsEarlierPart(part, source)) break;
        earlier.leftovers.push_back(std::move(part));
    }
    return earlier;
}

void RemoveLeftovers(const EarlierParts& parts) {
    for (const std::string& part : parts.leftovers) RemoveFileName(part);
}

}  // namespace skarvel
