// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Arithmetic in GF(2^16) with the generator polynomial x^16 + x^12 + x^3 + x + 1 (0x1100B),
// the field of PAR2's Reed-Solomon code. Addition is XOR; multiplication goes through
// logarithm tables built once.

#include <cstdint>

namespace skarvel::par2 {

inline constexpr std::uint32_t kGfPolynomial = 0x1100B;
// The multiplicative group's order: 2 generates all 65535 non-zero elements.
inline constexpr std::uint32_t kGfOrder = 65535;

std::uint16_t GfMultiply(std::uint16_t a, std::uint16_t b);
// a^exponent; 0^0 is 1.
std::uint16_t GfPower(std::uint16_t a, std::uint32_t exponent);
// 2^n, the element whose logarithm is n (mod 65535).
std::uint16_t GfExp(std::uint32_t n);
// The inverse of a non-zero a; raises std::domain_error for 0.
std::uint16_t GfInverse(std::uint16_t a);
std::uint16_t GfDivide(std::uint16_t a, std::uint16_t b);

// Multiplication bit by bit, without the tables: what the tables are checked against.
std::uint16_t GfMultiplySlow(std::uint16_t a, std::uint16_t b);

}  // namespace skarvel::par2
