// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a split's files go onto disks of known room, as pure rules on sizes: every disk that
// takes anything gets the set's files (manifest and index) besides, then whole parts in their
// order while the next fits, and once every part is placed, whole recovery volumes. Each file
// takes whole blocks of its disk. The parts of a set all have one size (the last with the rest):
// every joiner, the set's check and the index's slices expect it, and it lets the manifest and
// the index be made before the first disk goes.

#include <cstdint>
#include <functional>
#include <vector>

namespace skarvel {

struct SetFileSizes {
    std::vector<std::int64_t> parts;    // in their order
    std::vector<std::int64_t> volumes;  // in their order
    std::int64_t manifest = 0;          // 0: none
    std::int64_t index = 0;             // 0: none
};

// What of the set is still to be placed: the first part and volume not yet on a disk.
struct SetProgress {
    std::size_t part = 0;
    std::size_t volume = 0;
};

struct DiskShare {
    std::size_t firstPart = 0, endPart = 0;
    std::size_t firstVolume = 0, endVolume = 0;
    // The share needs the room of the earlier set's parts there: they all go before its first
    // part. Otherwise those it does not replace go once it is whole, as in one folder.
    bool clearsEarlier = false;
    bool Empty() const { return firstPart == endPart && firstVolume == endVolume; }
};

struct DiskRoom {
    std::int64_t available = 0;
    std::int64_t block = 1;
    bool fat = false;
    // Given back by what the split replaces there: the manifest, the index and every recovery
    // file of the set's name, from before.
    std::int64_t replacedSetFiles = 0;
    // Given back by the part of that place in the set (from 0), there from before.
    std::function<std::int64_t(std::size_t)> replacedPart = {};
    // Given back by every part of the earlier set there, whatever its number, when they go
    // before the share is written.
    std::int64_t earlierParts = 0;

    std::int64_t Taken(std::int64_t size) const { return (size + block - 1) / block * block; }
};

// What of the rest, from `from`, goes onto a disk of that room; an empty share when not even
// the next file fits there beside the set's files. The share beside the earlier set's parts
// that it does not replace, when that is all that goes there; else the larger one with them
// gone first.
DiskShare PlaceOnDisk(const SetFileSizes& set, const SetProgress& from, const DiskRoom& room);

// The bytes another disk of that block would need for the rest: its files and the set's files.
std::int64_t MissingBytes(const SetFileSizes& set, const SetProgress& from, std::int64_t block);

// How many bytes the disk lacks to hold the whole set; 0 or less when it holds it. As in one
// folder: the parts it replaces count, those after its last part go only once it is whole.
std::int64_t ShortOfRoom(const SetFileSizes& set, const DiskRoom& room);
// The same for a disk of a split onto several, where the earlier set's parts may go first.
std::int64_t ShortOfRoomOnDisk(const SetFileSizes& set, const DiskRoom& room);

// What a share takes of its disk, in its blocks: the set's files beside its parts and
// volumes; nothing for an empty share.
std::int64_t BytesOnDisk(const SetFileSizes& set, const DiskShare& share, const DiskRoom& room);

// What follows a share.
SetProgress After(const DiskShare& share);
bool AllPlaced(const SetFileSizes& set, const SetProgress& progress);

// The set's files for parts of a size, as the split writes them: the sizes of the index and
// of the largest volume depend on the parts.
struct SetFilesOfPartSize {
    std::int64_t manifest = 0;
    std::int64_t index = 0;
    std::int64_t largestVolume = 0;
};

// The largest part size for which one part, or the largest volume, fits each disk beside the
// set's files: whole blocks of every disk (so also a multiple of 4, as the slices want), and
// on FAT at most its largest file. 0 when no part fits.
std::int64_t FillPartSize(const std::vector<DiskRoom>& disks,
                          const std::function<SetFilesOfPartSize(std::int64_t partSize)>& setFiles);

}  // namespace skarvel
