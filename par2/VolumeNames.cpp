// SPDX-License-Identifier: GPL-3.0-or-later
#include "par2/VolumeNames.h"

#include <algorithm>
#include <stdexcept>

namespace skarvel::par2 {
namespace {

// Count of decimal digits, at least 1: 0 and 9 give 1, 10 gives 2.
int Digits(std::uint64_t n) {
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

// A number whose text is already as wide as `width`, or wider, is left as it is.
std::string Padded(std::uint64_t n, int width) {
    std::string text = std::to_string(n);
    return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))), '0') + text;
}

}  // namespace

// For example, total 10 and perVolume 4 give 3 volumes, base 3 and larger 1, so the volumes are
// {0,4}, {4,3}, {7,3}.
std::vector<VolumeRange> PlanVolumes(std::uint32_t total, std::uint32_t perVolume) {
    if (perVolume == 0) throw std::invalid_argument("PAR2: a volume holds at least one slice");
    std::vector<VolumeRange> plan;
    if (total == 0) return plan;
    // Rounds up without adding perVolume to total, so the sum cannot overflow.
    const std::uint32_t volumes = total / perVolume + (total % perVolume != 0 ? 1 : 0);
    const std::uint32_t base = total / volumes, larger = total % volumes;
    std::uint32_t next = 0;
    for (std::uint32_t v = 0; v < volumes; ++v) {
        const std::uint32_t count = base + (v < larger ? 1 : 0);
        plan.push_back({next, count});
        next += count;
    }
    return plan;
}

std::string IndexFileName(std::string_view base) { return std::string(base) + ".par2"; }

std::vector<std::string> VolumeFileNames(std::string_view base, const std::vector<VolumeRange>& plan) {
    // Works in 64 bits, so firstExponent + count cannot wrap. For the plan {0,4},{4,3},{7,3}: end
    // 10 needs 2 digits and largest 4 needs 1, giving vol00+4, vol04+3, vol07+3.
    std::uint64_t end = 0, largest = 0;
    for (const VolumeRange& v : plan) {
        end = std::max<std::uint64_t>(end, std::uint64_t{v.firstExponent} + v.count);
        largest = std::max<std::uint64_t>(largest, v.count);
    }
    std::vector<std::string> names;
    for (const VolumeRange& v : plan)
        names.push_back(std::string(base) + ".vol" + Padded(v.firstExponent, Digits(end)) + "+" +
                        Padded(v.count, Digits(largest)) + ".par2");
    return names;
}

}  // namespace skarvel::par2
