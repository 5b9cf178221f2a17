// SPDX-License-Identifier: GPL-3.0-or-later
#include "set/SetCheck.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "set/PartNames.h"
#include "set/SetTexts.h"
#include "text/PathComponents.h"

namespace skarvel {

namespace {

using Verdict = PartSetCheck::Verdict;

// The size that every part but the last of the set should have: the first part's, unless the
// first part alone breaks a run of three after it (a first part that is itself too large or
// too short; the third may be the set's last and of any size).
std::int64_t LikelyPartSize(const std::vector<PartFile>& parts) {
    if (parts.size() >= 4 && parts[0].size != parts[1].size && parts[1].size == parts[2].size &&
        parts[2].size == parts[3].size) {
        return parts[1].size;
    }
    return parts.empty() ? 0 : parts[0].size;
}

// The first part before `crossing` that breaks the layout: larger than the part size does not
// fit, smaller is short. Nothing when every one before it keeps the layout.
std::optional<std::pair<Verdict, std::size_t>> LayoutBreaker(const std::vector<PartFile>& parts, std::size_t crossing) {
    const std::int64_t partSize = LikelyPartSize(parts);
    for (std::size_t k = 0; k < crossing; ++k) {
        if (parts[k].size > partSize) return std::pair{Verdict::PartDoesNotFit, k};
        if (parts[k].size < partSize) return std::pair{Verdict::PartShort, k};
    }
    return std::nullopt;
}

}  // namespace

PartSetCheck CheckPartSet(const PartSet& set, std::int64_t setSize) {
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
        if (size > setSize - sum) {
            const auto breaker = LayoutBreaker(parts, k);
            if (breaker) return {breaker->first, check.partCount, nameOf(breaker->second), {}};
            return {Verdict::PartDoesNotFit, check.partCount, nameOf(k), {}};
        }
        if (check.partCount == 0) firstSize = size;
        if (size < firstSize && firstShortPart.empty()) firstShortPart = nameOf(k);
        sum += size;
        ++check.partCount;
    }
    // The sizes add up, but a part larger than the set's part size before the last one cannot
    // be of this set: another part must be short for it.
    const std::int64_t partSize = LikelyPartSize(parts);
    for (std::size_t j = 0; j + 1 < k; ++j) {
        if (parts[j].size > partSize) return {Verdict::PartDoesNotFit, check.partCount, nameOf(j), {}};
    }
    // An empty source is one empty part: what follows it is no part of its set.
    for (; setSize > 0 && k < parts.size() && parts[k].size == 0; ++k) ++check.partCount;
    for (; k < parts.size(); ++k) check.leftovers.push_back(nameOf(k));
    return check;
}

PartSetCheck CheckPartSet(const PartSet& set, const PartSetManifest& manifest) {
    if (!manifest.Finished()) {
        return {Verdict::SplitUnfinished, 0,
                UsableFileName(manifest.fileName).value_or(FileNameComponent(set.Manifest().path)), {}};
    }
    return CheckPartSet(set, manifest.size);
}

bool MatchesManifest(const PartSetManifest& manifest, std::int64_t size, const Digest& digest, CommandNotes& notes) {
    // An unfinished manifest has no digest to match: its split never got to the end.
    if (!manifest.Finished()) return false;
    if (size == manifest.size && digest == *manifest.digest) return true;
    notes.Note(ChecksumValuesText(manifest.size, *manifest.digest, size, digest));
    return false;
}

}  // namespace skarvel
