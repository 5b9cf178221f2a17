// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a checksum of a set's bytes gave, as one value: which algorithm, and its bytes. The
// manifest, the join and verify pass it on whole, so that another algorithm beside the CRC-32
// changes the places that compute and record it, not every signature between them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace skarvel {

enum class DigestAlgorithm { Crc32 };

struct Digest {
    DigestAlgorithm algorithm = DigestAlgorithm::Crc32;
    std::vector<std::uint8_t> bytes;  // most significant first, as the digest is written

    bool operator==(const Digest&) const = default;
};

Digest Crc32Digest(std::uint32_t crc);
// The CRC-32 a digest holds; nothing for another algorithm's.
std::optional<std::uint32_t> Crc32Of(const Digest& digest);

// The bytes as upper-case hex digits, as manifests write them: a CRC-32 is 8 digits.
std::string DigestHex(const Digest& digest);
// Two upper-case hexadecimal digits a byte.
std::string HexOf(std::span<const std::uint8_t> bytes);

}  // namespace skarvel
