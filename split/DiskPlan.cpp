// SPDX-License-Identifier: GPL-3.0-or-later
#include "split/DiskPlan.h"

#include <algorithm>
#include <numeric>
#include <tuple>

#include "platform/FolderRoom.h"

namespace skarvel {

namespace {

// The share for a budget that grows by what each part replaces as it is written.
DiskShare PlaceWithin(const SetFileSizes& set, const SetProgress& from, const DiskRoom& room, std::int64_t budget,
                      const std::function<std::int64_t(std::size_t)>& replacedPart) {
    // The share starts empty at `from` and grows only at its ends; the manifest and index come
    // first, so a budget below them leaves it empty.
    DiskShare share{from.part, from.part, from.volume, from.volume};
    std::int64_t need = room.Taken(set.manifest) + room.Taken(set.index);
    if (need > budget) return share;
    // FAT holds no larger file: a part or volume above it goes nowhere on this disk.
    const auto holds = [&](std::int64_t size) { return !room.fat || size <= kLargestFatFile; };
    // `part` aliases `share.endPart`, so each step widens the share itself.
    std::size_t& part = share.endPart;
    while (part < set.parts.size()) {
        const std::int64_t back = replacedPart ? replacedPart(part) : 0;
        // A part's replaced bytes join the budget only once that part fits. Example: budget 100,
        // need 30, part 80, back 20 gives 110 <= 120, so it fits and the budget becomes 120.
        if (!holds(set.parts[part]) || need + room.Taken(set.parts[part]) > budget + back) break;
        need += room.Taken(set.parts[part]);
        budget += back;
        ++part;
    }
    // Volumes follow only when every part is placed; a share that ends among the parts holds none.
    if (part < set.parts.size()) return share;
    std::size_t& volume = share.endVolume;
    // Volumes earn no replaced-part credit.
    while (volume < set.volumes.size() && holds(set.volumes[volume]) && need + room.Taken(set.volumes[volume]) <= budget) {
        need += room.Taken(set.volumes[volume]);
        ++volume;
    }
    return share;
}

}  // namespace

DiskShare PlaceOnDisk(const SetFileSizes& set, const SetProgress& from, const DiskRoom& room) {
    const std::int64_t budget = room.available + room.replacedSetFiles;
    const DiskShare beside = PlaceWithin(set, from, room, budget, room.replacedPart);
    // The cleared plan is tried only when earlier parts exist and the plan beside them leaves
    // files over.
    if (room.earlierParts == 0 || AllPlaced(set, After(beside))) return beside;
    // No per-part credit here: with every earlier part gone first, it is already in
    // `earlierParts`.
    DiskShare cleared = PlaceWithin(set, from, room, budget + room.earlierParts, nullptr);
    // The cleared plan wins only if it reaches strictly further, compared by part first and then
    // by volume.
    if (std::tie(cleared.endPart, cleared.endVolume) <= std::tie(beside.endPart, beside.endVolume)) return beside;
    cleared.clearsEarlier = true;
    return cleared;
}

std::int64_t MissingBytes(const SetFileSizes& set, const SetProgress& from, std::int64_t block) {
    // Only `block` matters here, for rounding each file up to whole blocks.
    const DiskRoom sizes{.block = block};
    std::int64_t missing = sizes.Taken(set.manifest) + sizes.Taken(set.index);
    for (std::size_t p = from.part; p < set.parts.size(); ++p) missing += sizes.Taken(set.parts[p]);
    for (std::size_t v = from.volume; v < set.volumes.size(); ++v) missing += sizes.Taken(set.volumes[v]);
    return missing;
}

std::int64_t ShortOfRoom(const SetFileSizes& set, const DiskRoom& room) {
    std::int64_t budget = room.available + room.replacedSetFiles;
    // The whole set is placed, so every part's replaced bytes count; an empty `replacedPart` adds
    // nothing.
    for (std::size_t p = 0; p < set.parts.size() && room.replacedPart; ++p) budget += room.replacedPart(p);
    return MissingBytes(set, {}, room.block) - budget;
}

std::int64_t ShortOfRoomOnDisk(const SetFileSizes& set, const DiskRoom& room) {
    // With every earlier part gone first, the per-part credit is not counted again.
    const std::int64_t cleared = MissingBytes(set, {}, room.block) - room.available - room.replacedSetFiles - room.earlierParts;
    // The disk lacks only what the better of the two ways lacks.
    return std::min(ShortOfRoom(set, room), cleared);
}

std::int64_t BytesOnDisk(const SetFileSizes& set, const DiskShare& share, const DiskRoom& room) {
    // An empty share takes no room, not even for the set's files.
    if (share.Empty()) return 0;
    std::int64_t bytes = room.Taken(set.manifest) + room.Taken(set.index);
    for (std::size_t p = share.firstPart; p < share.endPart; ++p) bytes += room.Taken(set.parts[p]);
    for (std::size_t v = share.firstVolume; v < share.endVolume; ++v) bytes += room.Taken(set.volumes[v]);
    return bytes;
}

SetProgress After(const DiskShare& share) { return {share.endPart, share.endVolume}; }

bool AllPlaced(const SetFileSizes& set, const SetProgress& progress) {
    return progress.part >= set.parts.size() && progress.volume >= set.volumes.size();
}

std::int64_t FillPartSize(const std::vector<DiskRoom>& disks,
                          const std::function<SetFilesOfPartSize(std::int64_t partSize)>& setFiles) {
    std::int64_t smallest = -1;
    for (const DiskRoom& disk : disks) {
        // Rounds down to whole blocks and clamps negatives to 0. Example: 10000 bytes with
        // 4096-byte blocks gives 8192.
        const auto whole = [&](std::int64_t bytes) { return std::max<std::int64_t>(bytes, 0) / disk.block * disk.block; };
        std::int64_t size = whole(disk.available);
        if (disk.fat) size = std::min(size, whole(kLargestFatFile));
        // The index grows with the parts' count as the size shrinks: a few rounds settle it.
        for (int round = 0; round < 32 && size > 0; ++round) {
            const SetFilesOfPartSize files = setFiles(size);
            // The largest file on the disk is a part or the largest volume, whichever is bigger.
            const std::int64_t largest = std::max(size, files.largestVolume);
            std::int64_t over = disk.Taken(largest) + disk.Taken(files.manifest) + disk.Taken(files.index) - disk.available;
            // On FAT, a largest file above the limit also counts as over.
            if (disk.fat) over = std::max(over, largest - kLargestFatFile);
            if (over <= 0) break;
            // Shrinks by at least one block, so each round makes progress and the size stays whole
            // blocks.
            size = whole(size - std::max(over, disk.block));
        }
        // A value of -1 means no disk has been seen yet; the result is the least size over all
        // disks.
        smallest = smallest < 0 ? size : std::min(smallest, size);
    }
    // With no disks, -1 comes out as 0.
    return std::max<std::int64_t>(smallest, 0);
}

}  // namespace skarvel
