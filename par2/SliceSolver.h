// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The linear algebra of a repair: which recovery slices to use for the missing input slices,
// and the inverse of their matrix, by Gaussian elimination over GF(2^16).

#include <cstdint>
#include <optional>
#include <vector>

namespace skarvel::par2 {

struct Solution {
    std::vector<std::size_t> chosen;              // indices into the candidate exponents
    std::vector<std::vector<std::uint16_t>> inverse;  // missing slice j = XOR of inverse[j][k] × reduced k
};

// For the input slices `missing` (global indices) and the recovery exponents at hand, a set of
// as many exponents whose matrix c_missing^e is invertible, taken in the order given and
// passing over any that adds nothing (a singular choice is never made); none when there
// are too few.
std::optional<Solution> Solve(const std::vector<std::uint32_t>& missing, const std::vector<std::uint32_t>& exponents);

// The inverse of a square matrix over GF(2^16), or none when it is singular.
std::optional<std::vector<std::vector<std::uint16_t>>> Invert(std::vector<std::vector<std::uint16_t>> matrix);

}  // namespace skarvel::par2
