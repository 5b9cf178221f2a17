// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The constant of each input slice: input slice i gets 2^n for the i-th n (from 0) among
// n = 1, 2, 4, 7, 8, ... that no one of 3, 5, 17 and 257 divides, so that every constant
// generates the whole multiplicative group.

#include <cstdint>

namespace skarvel::par2 {

// The constant of input slice `index` (below kMaxInputSlices), and its logarithm.
std::uint16_t InputConstant(std::uint32_t index);
std::uint16_t InputConstantLog(std::uint32_t index);

// c_index^exponent: the factor of that input slice in the recovery slice of `exponent`.
std::uint16_t RecoveryFactor(std::uint32_t index, std::uint32_t exponent);

}  // namespace skarvel::par2
