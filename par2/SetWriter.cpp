// SPDX-License-Identifier: GPL-3.0-or-later
#include "par2/SetWriter.h"

#include <bit>
#include <stdexcept>

#include "par2/SetIdentity.h"
#include "version/Version.h"

namespace skarvel::par2 {
namespace {

// The main, description and checksum packets are written back to back from `at`, and the offset
// after them is returned. DescriptionBytes sums the same sizes, so a volume can keep room for
// them.
std::uint64_t WriteDescription(const CriticalPackets& packets, ByteSink& sink, std::uint64_t at) {
    sink.WriteAt(at, packets.main);
    at += packets.main.size();
    for (const auto& packet : packets.descriptions) {
        sink.WriteAt(at, packet);
        at += packet.size();
    }
    for (const auto& packet : packets.checksums) {
        sink.WriteAt(at, packet);
        at += packet.size();
    }
    return at;
}

}  // namespace

RecoverySet MakeRecoverySet(std::uint64_t sliceSize, std::vector<InputFile> files) {
    RecoverySet set;
    set.sliceSize = sliceSize;
    for (InputFile& file : files)
        if (file.length > 0) set.files.push_back(std::move(file));
    SortFiles(set);
    std::vector<Md5Digest> ids;
    for (const InputFile& file : set.files) ids.push_back(file.id);
    // The id is taken from the main body of the sorted ids, so it depends on the files' order.
    set.id = SetIdOf(MainBody(sliceSize, ids));
    return set;
}

std::string CreatorText() { return "Created by Skarvel " SKARVEL_VERSION; }

CriticalPackets CriticalPackets::Of(const RecoverySet& set, std::string_view creatorText) {
    CriticalPackets packets;
    packets.setId = set.id;
    packets.sliceSize = set.sliceSize;
    std::vector<Md5Digest> ids;
    for (const InputFile& file : set.files) ids.push_back(file.id);
    packets.main = MakePacket(set.id, kMainType, MainBody(set.sliceSize, ids));
    for (const InputFile& file : set.files) {
        packets.descriptions.push_back(MakePacket(set.id, kFileDescType, FileDescBody(file)));
        packets.checksums.push_back(MakePacket(set.id, kIfscType, IfscBody(file)));
    }
    // The creator packet is kept apart: the index file and each volume write it once, last.
    packets.creator = MakePacket(set.id, kCreatorType, CreatorBody(creatorText));
    return packets;
}

std::uint64_t CriticalPackets::DescriptionBytes() const {
    std::uint64_t bytes = main.size();
    for (const auto& packet : descriptions) bytes += packet.size();
    for (const auto& packet : checksums) bytes += packet.size();
    return bytes;
}

std::uint64_t WriteIndexFile(const CriticalPackets& packets, ByteSink& sink) {
    const std::uint64_t at = WriteDescription(packets, sink, 0);
    sink.WriteAt(at, packets.creator);
    return at + packets.creator.size();
}

VolumeWriter::VolumeWriter(const CriticalPackets& packets, std::uint32_t firstExponent, std::uint32_t count,
                           ByteSink& sink)
    : packets_(packets), first_(firstExponent), sink_(sink), written_(count, 0) {
    // The sum is taken in 64 bits, so a large first exponent cannot wrap past the check.
    if (count == 0 || std::uint64_t{firstExponent} + count > kMaxRecoverySlices)
        throw std::invalid_argument("PAR2: volume's exponents out of range");
    const std::uint64_t slicePacket = kHeaderSize + 4 + packets.sliceSize;
    // bit_width gives the number of copies: a count of 1 gives 1 copy, 3 gives 2, and 4 gives 3.
    const std::uint32_t copies = static_cast<std::uint32_t>(std::bit_width(count));
    std::uint64_t at = 0;
    std::uint32_t slice = 0;
    for (std::uint32_t copy = 0; copy < copies; ++copy) {
        // Slices are shared among the copies, and the first count % copies groups take one more.
        // For example, 5 slices in 3 copies give groups of 2, 2 and 1, each followed by a copy of
        // the description.
        const std::uint32_t group = count / copies + (copy < count % copies ? 1 : 0);
        for (std::uint32_t i = 0; i < group; ++i, ++slice) {
            sliceAt_.push_back(at);
            headers_.emplace_back(packets.setId, firstExponent + slice, packets.sliceSize);
            at += slicePacket;
        }
        descriptionAt_.push_back(at);
        at += packets.DescriptionBytes();
    }
    creatorAt_ = at;
    size_ = at + packets.creator.size();
}

void VolumeWriter::WriteSlice(std::uint32_t exponent, std::uint64_t offset, std::span<const std::uint8_t> data) {
    if (exponent < first_ || exponent - first_ >= written_.size()) throw std::out_of_range("PAR2: slice not in this volume");
    const std::size_t k = exponent - first_;
    // Data must continue where the slice's last piece ended. The length test subtracts from
    // sliceSize, which written_ never passes, so it cannot wrap.
    if (offset != written_[k] || data.size() > packets_.sliceSize - offset)
        throw std::logic_error("PAR2: a recovery slice's data must come in order");
    headers_[k].Update(data);
    // Data goes after the header and the 4-byte exponent. The header waits for Finish, because its
    // MD5 needs all the data.
    sink_.WriteAt(sliceAt_[k] + kHeaderSize + 4 + offset, data);
    written_[k] += data.size();
}

void VolumeWriter::Finish() {
    for (std::size_t k = 0; k < written_.size(); ++k) {
        if (written_[k] != packets_.sliceSize) throw std::logic_error("PAR2: a recovery slice is not whole");
        const auto header = headers_[k].Finish();
        sink_.WriteAt(sliceAt_[k], header);
    }
    // The description copies and the creator packet go to the places the constructor kept for
    // them.
    for (std::uint64_t at : descriptionAt_) WriteDescription(packets_, sink_, at);
    sink_.WriteAt(creatorAt_, packets_.creator);
}

}  // namespace skarvel::par2
