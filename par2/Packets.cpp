// SPDX-License-Identifier: GPL-3.0-or-later
#include "par2/Packets.h"

#include <algorithm>

namespace skarvel::par2 {
namespace {

void Append(std::vector<std::uint8_t>& to, const void* bytes, std::size_t count) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    to.insert(to.end(), p, p + count);
}

// Appends the lowest `bytes` bytes of value, least significant first. For example, 0x0102 with 4
// gives 02 01 00 00.
void AppendLe(std::vector<std::uint8_t>& to, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) to.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Adds zero bytes only while the size is not a multiple of 4, so 0 to 3 bytes in all.
void PadTo4(std::vector<std::uint8_t>& bytes) {
    while (bytes.size() % 4 != 0) bytes.push_back(0);
}

}  // namespace

// The same little-endian layout as AppendLe, written in place over existing bytes.
void PutLe(std::uint8_t* at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t GetLe(const std::uint8_t* at, int bytes) {
    std::uint64_t value = 0;
    // Reading from the last byte down leaves the first byte as the least significant one. This
    // undoes PutLe for the same count, up to 8 bytes.
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

// The header's hash field starts as zeros. The length counts the header and the padded body, so a
// 10-byte body gives 64 + 12 = 76.
std::vector<std::uint8_t> MakePacket(const Md5Digest& setId, const PacketType& type, std::span<const std::uint8_t> body) {
    std::vector<std::uint8_t> packet(kHeaderSize, 0);
    std::copy(kMagic.begin(), kMagic.end(), packet.begin());
    std::copy(setId.begin(), setId.end(), packet.begin() + kSetIdAt);
    std::copy(type.begin(), type.end(), packet.begin() + kTypeAt);
    Append(packet, body.data(), body.size());
    PadTo4(packet);
    PutLe(packet.data() + kLengthAt, packet.size(), 8);
    // The hash covers everything from the set id to the end. The magic, the length and the hash
    // field itself lie before that and so are outside it.
    const Md5Digest hash = Md5Of(std::span(packet).subspan(kSetIdAt));
    std::copy(hash.begin(), hash.end(), packet.begin() + kHashAt);
    return packet;
}

// The body holds an 8-byte slice size, a 4-byte count and 16 bytes for each id. Two ids give 12 +
// 32 = 44 bytes.
std::vector<std::uint8_t> MainBody(std::uint64_t sliceSize, std::span<const Md5Digest> ids) {
    std::vector<std::uint8_t> body;
    AppendLe(body, sliceSize, 8);
    AppendLe(body, ids.size(), 4);
    for (const Md5Digest& id : ids) Append(body, id.data(), id.size());
    return body;
}

Md5Digest SetIdOf(std::span<const std::uint8_t> mainBody) { return Md5Of(mainBody); }

// There are 56 fixed bytes (three digests and the length), then the name's bytes with no
// terminator, padded to 4. A 5-byte name gives 56 + 8 = 64 bytes.
std::vector<std::uint8_t> FileDescBody(const InputFile& file) {
    std::vector<std::uint8_t> body;
    Append(body, file.id.data(), 16);
    Append(body, file.md5.data(), 16);
    Append(body, file.md5Of16k.data(), 16);
    AppendLe(body, file.length, 8);
    Append(body, file.name.data(), file.name.size());
    PadTo4(body);
    return body;
}

// A 16-byte file id, then 20 bytes for each slice (its MD5, then its CRC32 as 4 little-endian
// bytes). That is exactly what the reserve counts.
std::vector<std::uint8_t> IfscBody(const InputFile& file) {
    std::vector<std::uint8_t> body;
    body.reserve(16 + 20 * file.slices.size());
    Append(body, file.id.data(), 16);
    for (const SliceChecksum& slice : file.slices) {
        Append(body, slice.md5.data(), 16);
        AppendLe(body, slice.crc32, 4);
    }
    return body;
}

std::vector<std::uint8_t> CreatorBody(std::string_view text) {
    std::vector<std::uint8_t> body(text.begin(), text.end());
    PadTo4(body);
    return body;
}

RecoveryPacketHeader::RecoveryPacketHeader(const Md5Digest& setId, std::uint32_t exponent, std::uint64_t sliceSize) {
    std::copy(kMagic.begin(), kMagic.end(), bytes_.begin());
    // The length counts the 64-byte header, the 4-byte exponent and the slice data that Update
    // will feed. A slice size of 1024 gives 1092.
    PutLe(bytes_.data() + kLengthAt, kHeaderSize + 4 + sliceSize, 8);
    std::copy(setId.begin(), setId.end(), bytes_.begin() + kSetIdAt);
    std::copy(kRecvSliceType.begin(), kRecvSliceType.end(), bytes_.begin() + kTypeAt);
    PutLe(bytes_.data() + kHeaderSize, exponent, 4);
    // Hashes the set id, type and exponent, which are bytes 32 to 67 (36 bytes), before any data.
    // The hash field is still zero and lies outside this range.
    md5_.Update(bytes_.data() + kSetIdAt, bytes_.size() - kSetIdAt);
}

void RecoveryPacketHeader::Update(std::span<const std::uint8_t> data) { md5_.Update(data); }

std::array<std::uint8_t, kHeaderSize + 4> RecoveryPacketHeader::Finish() {
    // The digest covers those 36 bytes plus all data fed since. Md5::Finish then restarts the
    // hash, so only the first Finish carries the data.
    const Md5Digest hash = md5_.Finish();
    std::copy(hash.begin(), hash.end(), bytes_.begin() + kHashAt);
    return bytes_;
}

}  // namespace skarvel::par2
