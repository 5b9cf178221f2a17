// SPDX-License-Identifier: GPL-3.0-or-later
#include "par2/InputConstants.h"

#include <stdexcept>
#include <vector>

#include "par2/Galois16.h"
#include "par2/RecoverySet.h"

namespace skarvel::par2 {
namespace {

// The first kMaxInputSlices values n ≥ 1 that none of 3, 5, 17 and 257 divides. These are the
// prime factors of 65535, so each n is coprime to the group's order: 1, 2, 4, 7, 8, 11, ….
const std::vector<std::uint16_t>& Logs() {
    static const std::vector<std::uint16_t> logs = [] {
        std::vector<std::uint16_t> found;
        found.reserve(kMaxInputSlices);
        for (std::uint32_t n = 1; found.size() < kMaxInputSlices; ++n)
            if (n % 3 != 0 && n % 5 != 0 && n % 17 != 0 && n % 257 != 0) found.push_back(static_cast<std::uint16_t>(n));
        return found;
    }();
    return logs;
}

}  // namespace

std::uint16_t InputConstantLog(std::uint32_t index) {
    // Past the list there is no constant, so this raises std::out_of_range.
    if (index >= kMaxInputSlices) throw std::out_of_range("PAR2: input slice beyond the constants");
    return Logs()[index];
}

std::uint16_t InputConstant(std::uint32_t index) { return GfExp(InputConstantLog(index)); }

std::uint16_t RecoveryFactor(std::uint32_t index, std::uint32_t exponent) {
    // The log of c^e is log(c)·e mod 65535, computed in 64 bits. For example, index 2 has log 4,
    // and exponent 3 gives 2^12.
    return GfExp(static_cast<std::uint32_t>(static_cast<std::uint64_t>(InputConstantLog(index)) * exponent % kGfOrder));
}

}  // namespace skarvel::par2
