// SPDX-License-Identifier: GPL-3.0-or-later
#include "checksum/Digest.h"

#include <string_view>

namespace skarvel {

Digest Crc32Digest(std::uint32_t crc) {
    Digest digest{DigestAlgorithm::Crc32, std::vector<std::uint8_t>(4)};
    // Each pass stores the lowest byte in the next slot from the end and shifts it away, so
    // 0xCBF43926 becomes CB F4 39 26.
    for (int i = 3; i >= 0; --i, crc >>= 8) digest.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc);
    return digest;
}

std::optional<std::uint32_t> Crc32Of(const Digest& digest) {
    // Another algorithm, or a length other than four, gives nothing rather than a wrong number.
    if (digest.algorithm != DigestAlgorithm::Crc32 || digest.bytes.size() != 4) return std::nullopt;
    std::uint32_t crc = 0;
    // Undoes Crc32Digest: CB F4 39 26 reads back as 0xCBF43926.
    for (const std::uint8_t byte : digest.bytes) crc = crc << 8 | byte;
    return crc;
}

std::string HexOf(std::span<const std::uint8_t> bytes) {
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        text += kHexDigits[byte >> 4];
        text += kHexDigits[byte & 0xF];
    }
    return text;
}

std::string DigestHex(const Digest& digest) { return HexOf(digest.bytes); }

}  // namespace skarvel
