// SPDX-License-Identifier: GPL-3.0-or-later
#include "par2/Galois16.h"

#include <stdexcept>
#include <vector>

namespace skarvel::par2 {
namespace {

// Tables built by the walk below. Every 16-bit value indexes `log`; log[0] stays 0 and is never
// looked up for a zero, because each caller turns 0 away first.
struct Tables {
    std::vector<std::uint16_t> log;
    // Twice the group's length, so that a sum of two logarithms needs no reduction.
    std::vector<std::uint16_t> exp;

    // Starts at 1 and doubles 65535 times, XORing in the polynomial when bit 16 is set: 0x8000
    // doubles to 0x10000, which reduces to 0x100B. Each non-zero value is reached once, so each
    // gets its own log.
    Tables() : log(65536, 0), exp(2 * kGfOrder, 0) {
        std::uint32_t value = 1;
        for (std::uint32_t n = 0; n < kGfOrder; ++n) {
            exp[n] = exp[n + kGfOrder] = static_cast<std::uint16_t>(value);
            log[value] = static_cast<std::uint16_t>(n);
            value <<= 1;
            if (value & 0x10000) value ^= kGfPolynomial;
        }
    }
};

const Tables& TheTables() {
    // Built once, on first use; C++ makes that first initialization run only once even when
    // threads race to it.
    static const Tables tables;
    return tables;
}

}  // namespace

std::uint16_t GfMultiply(std::uint16_t a, std::uint16_t b) {
    if (a == 0 || b == 0) return 0;
    const Tables& t = TheTables();
    // The sum of two logs is at most 2 × 65534 = 131068, which is inside exp's 131070 entries.
    return t.exp[t.log[a] + t.log[b]];
}

std::uint16_t GfExp(std::uint32_t n) { return TheTables().exp[n % kGfOrder]; }

std::uint16_t GfPower(std::uint16_t a, std::uint32_t exponent) {
    if (exponent == 0) return 1;
    if (a == 0) return 0;
    const Tables& t = TheTables();
    // Computed in 64 bits because a log of up to 65534 times an exponent of up to 2^32−1 overflows
    // 32.
    return t.exp[static_cast<std::uint64_t>(t.log[a]) * exponent % kGfOrder];
}

std::uint16_t GfInverse(std::uint16_t a) {
    if (a == 0) throw std::domain_error("GF(2^16): 0 has no inverse");
    const Tables& t = TheTables();
    // For a = 1 the log is 0, and the % turns 65535 back into 0, which gives 1.
    return t.exp[(kGfOrder - t.log[a]) % kGfOrder];
}

std::uint16_t GfDivide(std::uint16_t a, std::uint16_t b) { return GfMultiply(a, GfInverse(b)); }

// Multiplies by shifting and XORing: for each set bit of b, it adds a·x^bit, reducing as it goes.
std::uint16_t GfMultiplySlow(std::uint16_t a, std::uint16_t b) {
    std::uint32_t product = 0, shifted = a;
    for (int bit = 0; bit < 16; ++bit) {
        if (b & (1u << bit)) product ^= shifted;
        shifted <<= 1;
        if (shifted & 0x10000) shifted ^= kGfPolynomial;
    }
    return static_cast<std::uint16_t>(product);
}

}  // namespace skarvel::par2
