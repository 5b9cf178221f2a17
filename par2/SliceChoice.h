// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The slice size for a part set and how many recovery slices a wish takes. Every part is a
// whole number of slices (the parts but the last have one size; a part size that is no
// multiple of 4 ends each part in a padded slice), at most kMaxInputSlices in all. The work
// of making recovery data is the input's bytes times the count of recovery slices, so slices
// are as large as the wish allows: one a part for whole parts; for a share of the set, the
// fewest slices a part that give the share within 5 % of itself.

#include <cstdint>
#include <vector>

namespace skarvel::par2 {

struct RecoveryWish {
    enum class Kind { WholeParts, Percent };
    Kind kind;
    std::uint32_t parts = 0;  // WholeParts: any this many parts can be rebuilt
    double percent = 0;       // Percent: recovery data of about this share of the set
};

struct SliceChoice {
    enum class Status {
        Chosen,
        TooManyParts,  // more parts than input slices allowed: the set cannot be protected
        NothingToProtect,  // no part has a byte
    };
    Status status = Status::NothingToProtect;
    std::uint64_t sliceSize = 0;
    std::uint32_t slicesPerPart = 0;  // of a full part
    std::uint32_t inputSlices = 0;
    std::uint32_t recoverySlices = 0;
};

// `partSizes` in the set's order; empty parts take no slices (par2 leaves them out too).
SliceChoice ChooseSlices(const std::vector<std::uint64_t>& partSizes, const RecoveryWish& wish);

}  // namespace skarvel::par2
