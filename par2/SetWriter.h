// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bytes of a set's index file and volumes, given to a sink; the caller creates the
// files (under its own guards) and makes them durable. Every volume carries the set's
// description too, as par2cmdline's do: one copy of the main, file description and slice
// checksum packets for each power of two in its slice count (1, 2, 2, 3, ... copies),
// spread among its recovery slices, then the creator packet.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "par2/Packets.h"
#include "par2/RecoverySet.h"

namespace skarvel::par2 {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
};

// The set of these files (hashed with FileHasher), in the main packet's order, with its id.
// Empty files are left out, as par2 create leaves them out: par2cmdline 0.8.1 calls an empty
// file of a set damaged, whether it is there or not, and its repair fails on it.
RecoverySet MakeRecoverySet(std::uint64_t sliceSize, std::vector<InputFile> files);

// "Created by Skarvel 1.1.0", from the build's version.
std::string CreatorText();

struct CriticalPackets {
    Md5Digest setId;
    std::uint64_t sliceSize;
    std::vector<std::uint8_t> main;
    std::vector<std::vector<std::uint8_t>> descriptions;
    std::vector<std::vector<std::uint8_t>> checksums;
    std::vector<std::uint8_t> creator;

    static CriticalPackets Of(const RecoverySet& set, std::string_view creatorText = CreatorText());
    std::uint64_t DescriptionBytes() const;  // main, descriptions and checksums once
};

// Writes the index file from offset 0; returns its size.
std::uint64_t WriteIndexFile(const CriticalPackets& packets, ByteSink& sink);

// One volume: the slices of exponents [first, first + count). Their data may come in any
// order of slices, each slice's from its start onwards in order (its MD5 is summed as it
// passes), in as many pieces and passes as wished; Finish writes the rest.
class VolumeWriter {
public:
    VolumeWriter(const CriticalPackets& packets, std::uint32_t firstExponent, std::uint32_t count, ByteSink& sink);

    std::uint64_t Size() const { return size_; }
    void WriteSlice(std::uint32_t exponent, std::uint64_t offset, std::span<const std::uint8_t> data);
    // Raises std::logic_error when a slice is not whole.
    void Finish();

private:
    const CriticalPackets& packets_;
    std::uint32_t first_;
    ByteSink& sink_;
    std::vector<std::uint64_t> sliceAt_;  // where each slice's packet starts
    std::vector<std::uint64_t> written_;  // of each slice's data
    std::vector<RecoveryPacketHeader> headers_;
    std::vector<std::uint64_t> descriptionAt_;
    std::uint64_t creatorAt_ = 0;
    std::uint64_t size_ = 0;
};

}  // namespace skarvel::par2
