// SPDX-License-Identifier: GPL-3.0-or-later
#include "set/EarlierSet.h"

#include <sys/stat.h>

#include "set/PartNames.h"
#include "platform/FileSizeQuery.h"
#include "platform/SmallFile.h"
#include "platform/PathCalls.h"
#include "platform/SystemCalls.h"

namespace skarvel {
namespace {

// An entry of exactly the part's name that is no folder, other than the source: a source
// name with "*" or "?" is a name, never a pattern that finds another set's parts.
bool IsEarlierPart(const std::string& part, const FileIdentity& source) {
    struct stat status {};
    if (LstatPath(part, &status) != 0 || S_ISDIR(status.st_mode)) return false;
    return IdentityOf(part) != source;
}

}  // namespace

EarlierParts FindEarlierParts(const std::string& sourcePath, const FileIdentity& source, std::int64_t partCount) {
    EarlierParts earlier;
    for (std::int64_t k = 1; k <= partCount; ++k) {
        if (IsEarlierPart(PartName(sourcePath, k), source)) ++earlier.replaced;
    }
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
