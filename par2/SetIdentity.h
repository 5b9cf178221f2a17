// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names a recovery set gives its files and itself: a file's id from what is known of it
// after its first 16 KiB, the order of the files (the order of the slices' constants), and
// the set's id from the main packet.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "par2/Md5.h"
#include "par2/RecoverySet.h"

namespace skarvel::par2 {

// MD5 of the 16 KiB MD5, the length (8 bytes, little-endian) and the name's bytes, unpadded.
Md5Digest FileId(const Md5Digest& md5Of16k, std::uint64_t length, std::string_view name);

// Whether id `a` comes before `b` in the main packet: ids compared as 128-bit
// little-endian numbers, from byte 15 down.
bool IdBefore(const Md5Digest& a, const Md5Digest& b);

// The positions of `ids` in the main packet's order: order[k] is the index in `ids` of the
// k-th file. Call it once every file's id is known, then number the slices in that order.
std::vector<std::size_t> MainPacketOrder(std::span<const Md5Digest> ids);

// Puts the files of `set` in the main packet's order.
void SortFiles(RecoverySet& set);

}  // namespace skarvel::par2
