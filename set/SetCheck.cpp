// SPDX-License-Identifier: GPL-3.0-or-later
#include "set/SetCheck.h"

#include <algorithm>

#include "set/PartNames.h"
#include "set/SetTexts.h"
#include "text/PathComponents.h"

namespace skarvel {

PartSetCheck CheckPartSet(const PartSet& set, std::int64_t setSize) {
    using Verdict = PartSetCheck::Verdict;
    const std::vector<PartFile>& parts = set.Parts();
    const auto nameOf = [&](std::size_t k) {
        return FileNameComponent(k < parts.size() ? parts[k].path : set.NameAfterLast());
    };
    PartSetCheck check;
    std::size_t k = 0;
    std::int64_t firstSize = 0;
    std::string firstShortPart;
    for (std::int64_t sum = 0; check.partCount == 0 || sum < setSize; ++k) {
        // Less than a part is missing: it is the short one's. More is missing parts, maybe
        // before the first (a join started from a middle part).
        if (k >= parts.size() && !firstShortPart.empty() && setSize - sum < firstSize) {
            return {Verdict::PartShort, check.partCount, firstShortPart, {}};
        }
        if (k >= parts.size()) return {Verdict::PartMissing, check.partCount, nameOf(k), {}};
        const std::int64_t size = parts[k].size;
        // Sizes near the 64-bit limit must not overflow the sum: compared with what is left.
        if (size > setSize - sum) return {Verdict::PartDoesNotFit, check.partCount, nameOf(k), {}};
        if (check.partCount == 0) firstSize = size;
        if (size < firstSize && firstShortPart.empty()) firstShortPart = nameOf(k);
        sum += size;
        ++check.partCount;
    }
    if (setSize > 0 && k < parts.size() && parts[k].size == 0) {
        ++check.partCount;
        ++k;
    }
    for (; k < parts.size(); ++k) check.leftovers.push_back(nameOf(k));
    return check;
}

PartSetCheck CheckPartSet(const PartSet& set, const PartSetManifest& manifest) {
    PartSetCheck check = CheckPartSet(set, manifest.size);
    if (manifest.Finished() || check.verdict != PartSetCheck::Verdict::Complete) return check;
    return {PartSetCheck::Verdict::PartDoesNotFit, check.partCount,
            FileNameComponent(PartName(set.FirstPart(), std::max(check.partCount, 1))), {}};
}

bool MatchesManifest(const PartSetManifest& manifest, std::int64_t size, const Digest& digest, CommandNotes& notes) {
    // An unfinished manifest has no digest to match: its split never got to the end.
    if (!manifest.Finished()) return false;
    if (size == manifest.size && digest == *manifest.digest) return true;
    notes.Note(ChecksumValuesText(manifest.size, *manifest.digest, size, digest));
    return false;
}

}  // namespace skarvel
