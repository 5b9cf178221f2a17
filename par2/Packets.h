// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PAR2 packets as bytes: the 64-byte header (magic, length, MD5 of the rest from the set id
// on, set id, type) and the bodies of the packets Skarvel writes. All numbers little-endian.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "par2/Md5.h"
#include "par2/RecoverySet.h"

namespace skarvel::par2 {

using PacketType = std::array<std::uint8_t, 16>;

inline constexpr std::size_t kHeaderSize = 64;
inline constexpr std::array<std::uint8_t, 8> kMagic = {'P', 'A', 'R', '2', 0, 'P', 'K', 'T'};
inline constexpr PacketType kMainType = {'P', 'A', 'R', ' ', '2', '.', '0', 0, 'M', 'a', 'i', 'n', 0, 0, 0, 0};
inline constexpr PacketType kFileDescType = {'P', 'A', 'R', ' ', '2', '.', '0', 0, 'F', 'i', 'l', 'e', 'D', 'e', 's', 'c'};
inline constexpr PacketType kIfscType = {'P', 'A', 'R', ' ', '2', '.', '0', 0, 'I', 'F', 'S', 'C', 0, 0, 0, 0};
inline constexpr PacketType kRecvSliceType = {'P', 'A', 'R', ' ', '2', '.', '0', 0, 'R', 'e', 'c', 'v', 'S', 'l', 'i', 'c'};
inline constexpr PacketType kCreatorType = {'P', 'A', 'R', ' ', '2', '.', '0', 0, 'C', 'r', 'e', 'a', 't', 'o', 'r', 0};

// Offsets in the header.
inline constexpr std::size_t kLengthAt = 8, kHashAt = 16, kSetIdAt = 32, kTypeAt = 48;

// A whole packet: the header before `body`, which is padded with zeros to a multiple of 4.
std::vector<std::uint8_t> MakePacket(const Md5Digest& setId, const PacketType& type, std::span<const std::uint8_t> body);

// The main packet's body: slice size, the count, the files' ids in the order given (the
// main packet's order; Skarvel writes no files outside the recovery set).
std::vector<std::uint8_t> MainBody(std::uint64_t sliceSize, std::span<const Md5Digest> ids);
// The set's id: the MD5 of the main packet's body.
Md5Digest SetIdOf(std::span<const std::uint8_t> mainBody);
std::vector<std::uint8_t> FileDescBody(const InputFile& file);
std::vector<std::uint8_t> IfscBody(const InputFile& file);
std::vector<std::uint8_t> CreatorBody(std::string_view text);

// The header of a recovery slice packet and the exponent after it, whose MD5 also covers
// the slice's data: start it, feed the data in order, then finish it.
class RecoveryPacketHeader {
public:
    RecoveryPacketHeader(const Md5Digest& setId, std::uint32_t exponent, std::uint64_t sliceSize);
    void Update(std::span<const std::uint8_t> data);
    // The 68 bytes that come before the data.
    std::array<std::uint8_t, kHeaderSize + 4> Finish();

private:
    std::array<std::uint8_t, kHeaderSize + 4> bytes_{};
    Md5 md5_;
};

void PutLe(std::uint8_t* at, std::uint64_t value, int bytes);
std::uint64_t GetLe(const std::uint8_t* at, int bytes);

}  // namespace skarvel::par2
