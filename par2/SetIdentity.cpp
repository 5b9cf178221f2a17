// SPDX-License-Identifier: GPL-3.0-or-later
#include "par2/SetIdentity.h"

#include "par2/Packets.h"

#include <algorithm>
#include <numeric>

namespace skarvel::par2 {

Md5Digest FileId(const Md5Digest& md5Of16k, std::uint64_t length, std::string_view name) {
    std::uint8_t lengthBytes[8];
    // The 8-byte length sits between the 16 KiB MD5 and the name, so the name's bytes always start
    // at the same place in the hashed data.
    PutLe(lengthBytes, length, 8);
    Md5 md5;
    md5.Update(md5Of16k.data(), md5Of16k.size());
    md5.Update(lengthBytes, sizeof lengthBytes);
    md5.Update(name.data(), name.size());
    return md5.Finish();
}

bool IdBefore(const Md5Digest& a, const Md5Digest& b) {
    // Byte 15 is the most significant: ids that differ in both byte 0 and byte 15 are ordered by
    // byte 15 alone.
    for (int i = 15; i >= 0; --i)
        if (a[i] != b[i]) return a[i] < b[i];
    return false;
}

std::vector<std::size_t> MainPacketOrder(std::span<const Md5Digest> ids) {
    std::vector<std::size_t> order(ids.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The sort is stable, so equal ids keep the order they have in `ids`.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return IdBefore(ids[a], ids[b]); });
    return order;
}

void SortFiles(RecoverySet& set) {
    // This uses the same comparison as MainPacketOrder, so the files line up with their ids in a
    // main packet built from them.
    std::stable_sort(set.files.begin(), set.files.end(),
                     [](const InputFile& a, const InputFile& b) { return IdBefore(a.id, b.id); });
}

}  // namespace skarvel::par2
