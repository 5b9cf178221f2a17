// SPDX-License-Identifier: GPL-3.0-or-later
#include "par2/RecoveryEncoder.h"

#include <stdexcept>

#include "par2/InputConstants.h"
#include "par2/RecoverySet.h"

namespace skarvel::par2 {
namespace {

// Returns the exponents it has checked, so the check runs inside the member initializer list
// before combiner_ is built. The evenness of the window bounds is not tested here.
std::vector<std::uint16_t> Checked(std::uint64_t sliceSize, std::uint32_t inputSlices, std::vector<std::uint16_t> exponents,
                                   std::uint64_t from, std::uint64_t to) {
    if (sliceSize == 0 || sliceSize % 4 != 0) throw std::invalid_argument("PAR2: slice size must be a multiple of 4");
    if (inputSlices > kMaxInputSlices) throw std::invalid_argument("PAR2: too many input slices");
    // Requires from ≤ to ≤ sliceSize. An empty window, such as from = to = sliceSize, passes.
    if (to > sliceSize || from > to) throw std::invalid_argument("PAR2: window outside the slice");
    for (std::uint16_t e : exponents)
        if (e >= kMaxRecoverySlices) throw std::invalid_argument("PAR2: recovery exponent out of range");
    return exponents;
}

}  // namespace

// Members are set up in declaration order, so exponents_ is already filled when combiner_ is built
// with a lambda that reads exponents_[k]. The lambda captures this, so it relies on the object
// staying in place.
RecoveryEncoder::RecoveryEncoder(std::uint64_t sliceSize, std::uint32_t inputSlices, std::vector<std::uint16_t> exponents,
                                 std::uint64_t from, std::uint64_t to, unsigned threads)
    : sliceSize_(sliceSize),
      inputSlices_(inputSlices),
      exponents_(Checked(sliceSize, inputSlices, std::move(exponents), from, to)),
      combiner_(from, to, exponents_.size(),
                [this](std::uint32_t input, std::size_t k) { return RecoveryFactor(input, exponents_[k]); }, threads) {}

void RecoveryEncoder::Add(std::uint32_t slice, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (slice >= inputSlices_) throw std::out_of_range("PAR2: input slice beyond the set");
    // Comparing bytes.size() with sliceSize_ - offset keeps the check from overflowing. An offset
    // equal to sliceSize_ with no bytes passes.
    if (offset > sliceSize_ || bytes.size() > sliceSize_ - offset) throw std::out_of_range("PAR2: bytes beyond the slice");
    combiner_.Add(slice, offset, bytes);
}

}  // namespace skarvel::par2
