// SPDX-License-Identifier: GPL-3.0-or-later
#include "par2/SliceChoice.h"

#include <algorithm>
#include <cmath>

#include "par2/RecoverySet.h"

namespace skarvel::par2 {
namespace {

std::uint64_t RoundUp4(std::uint64_t n) { return (n + 3) / 4 * 4; }

// The input slices of the set with slices of `sliceSize`.
std::uint64_t SlicesFor(const std::vector<std::uint64_t>& sizes, std::uint64_t sliceSize) {
    std::uint64_t total = 0;
    for (std::uint64_t size : sizes) total += SlicesOf(size, sliceSize);
    return total;
}

}  // namespace

SliceChoice ChooseSlices(const std::vector<std::uint64_t>& partSizes, const RecoveryWish& wish) {
    SliceChoice choice;
    const std::uint64_t largest = partSizes.empty() ? 0 : *std::max_element(partSizes.begin(), partSizes.end());
    const auto nonEmpty = static_cast<std::uint64_t>(std::count_if(partSizes.begin(), partSizes.end(), [](std::uint64_t s) { return s > 0; }));
    if (largest == 0) return choice;
    if (nonEmpty > kMaxInputSlices) {
        choice.status = SliceChoice::Status::TooManyParts;
        return choice;
    }
    const auto settle = [&](std::uint64_t k, std::uint64_t recovery) {
        choice.status = SliceChoice::Status::Chosen;
        choice.sliceSize = RoundUp4((largest + k - 1) / k);
        choice.slicesPerPart = static_cast<std::uint32_t>(SlicesOf(largest, choice.sliceSize));
        choice.inputSlices = static_cast<std::uint32_t>(SlicesFor(partSizes, choice.sliceSize));
        choice.recoverySlices = static_cast<std::uint32_t>(std::min<std::uint64_t>(recovery, kMaxRecoverySlices));
        return choice;
    };
    if (wish.kind == RecoveryWish::Kind::WholeParts) return settle(1, std::uint64_t{wish.parts});

    const double share = std::max(0.0, wish.percent) / 100;
    if (share == 0) return settle(1, 0);
    // More slices a part express the share better but cost more work; stop at the first
    // that is close enough, or at the finest the limits allow.
    const std::uint64_t finest = std::max<std::uint64_t>(1, std::min<std::uint64_t>(kMaxInputSlices / nonEmpty, largest / 4));
    std::uint64_t best = 1, bestRecovery = 0;
    double bestError = 0;
    for (std::uint64_t k = 1; k <= finest; ++k) {
        const std::uint64_t sliceSize = RoundUp4((largest + k - 1) / k);
        if (SlicesOf(largest, sliceSize) != k && k > 1) continue;  // the same slices as a coarser k
        const std::uint64_t slices = SlicesFor(partSizes, sliceSize);
        if (slices > kMaxInputSlices) break;
        // The set's bytes, as the share is of them.
        std::uint64_t bytes = 0;
        for (std::uint64_t size : partSizes) bytes += size;
        const double wanted = share * static_cast<double>(bytes);
        const auto recovery = static_cast<std::uint64_t>(std::ceil(wanted / static_cast<double>(sliceSize) - 1e-9));
        const double error = std::abs(static_cast<double>(recovery * sliceSize) - wanted) / wanted;
        if (k == 1 || error < bestError) best = k, bestRecovery = recovery, bestError = error;
        if (error <= 0.05) break;
    }
    return settle(best, std::max<std::uint64_t>(bestRecovery, 1));
}

}  // namespace skarvel::par2
