// SPDX-License-Identifier: GPL-3.0-or-later
#include "par2/SetReader.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "par2/Packets.h"
#include "text/Utf8.h"

namespace skarvel::par2 {
namespace {

// How much of a file is looked at a time while searching for the next packet.
constexpr std::size_t kScanChunk = 1 << 20;
// This is the size of the first load. Load grows the buffer to kScanChunk only after a load has
// filled it, so a short file is read in one small read.
constexpr std::size_t kFirstChunk = 64 * 1024;

bool TypeIs(const std::uint8_t* type, const PacketType& expected) {
    return std::equal(expected.begin(), expected.end(), type);
}

// The bound on a whole packet of this type; 0 for a type that is not read.
std::uint64_t BoundFor(const std::uint8_t* type) {
    // Every packet's length is checked against these bounds before any buffer is sized from it.
    if (TypeIs(type, kMainType)) return kMaxMainPacket;
    if (TypeIs(type, kFileDescType)) return kMaxDescriptionPacket;
    if (TypeIs(type, kIfscType)) return kMaxChecksumPacket;
    if (TypeIs(type, kCreatorType)) return kMaxCreatorPacket;
    // A recovery slice packet is the header, the 4-byte exponent and at most kMaxSliceSize bytes
    // of data.
    if (TypeIs(type, kRecvSliceType)) return kHeaderSize + 4 + kMaxSliceSize;
    return 0;
}

Md5Digest DigestAt(const std::uint8_t* at) {
    Md5Digest digest;
    std::memcpy(digest.data(), at, digest.size());
    return digest;
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char ch : name) {
        // The byte is taken as unsigned so that UTF-8 bytes of 0x80 and above pass here and are
        // judged by IsValidUtf8; NUL falls under 0x20.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '/' || c < 0x20 || c == 0x7F) return false;
    }
    return IsValidUtf8(name);
}

SetReader::SetReader(std::optional<Md5Digest> expectedSet) : expected_(expectedSet) {}

namespace {

// The part of a file being scanned, held so that the packets that follow each other are read
// once, not once per search.
class ScanWindow {
public:
    // Small at first, as most PAR2 files that are read whole are an index of a few KiB.
    explicit ScanWindow(PositionalReader& file) : file_(file), bytes_(kFirstChunk) {}

    // Where the next magic at or after `position` starts, if there is one.
    std::optional<std::uint64_t> NextMagic(std::uint64_t position) {
        for (;;) {
            // The window is reloaded from `position` when `position` lies outside it or fewer
            // bytes than a magic remain in it.
            if (position < start_ || position + kMagic.size() > start_ + length_) Load(position);
            const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(position - start_);
            const auto end = bytes_.begin() + static_cast<std::ptrdiff_t>(length_);
            if (end - begin < static_cast<std::ptrdiff_t>(kMagic.size())) return std::nullopt;
            const auto found = std::search(begin, end, kMagic.begin(), kMagic.end());
            if (found != end) return start_ + static_cast<std::uint64_t>(found - bytes_.begin());
            if (length_ < bytes_.size()) return std::nullopt;  // the end of the file
            // The position backs up by one byte less than a magic. A magic cut by the window's end
            // then lies whole in the next load, which this position forces.
            position = start_ + length_ - (kMagic.size() - 1);
        }
    }

    // Copies `count` bytes at `offset`; false when the file ends before them.
    bool Get(std::uint64_t offset, std::uint8_t* to, std::size_t count) {
        // Bytes come from the window only when they lie wholly inside it. A body beyond it is read
        // straight from the file, and the window does not move.
        if (offset >= start_ && offset + count <= start_ + length_) {
            std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset - start_), count, to);
            return true;
        }
        return file_.ReadAt(static_cast<std::int64_t>(offset), to, count) == count;
    }

    PositionalReader& File() { return file_; }

private:
    void Load(std::uint64_t position) {
        // The buffer grows only when the last load filled it. The first Load never grows it,
        // because length_ starts at 0.
        if (length_ == bytes_.size() && bytes_.size() < kScanChunk) bytes_.resize(kScanChunk);
        start_ = position;
        length_ = file_.ReadAt(static_cast<std::int64_t>(position), bytes_.data(), bytes_.size());
    }

    PositionalReader& file_;
    std::vector<std::uint8_t> bytes_;
    std::uint64_t start_ = 0;
    std::size_t length_ = 0;
};

}  // namespace

// Each packet found is checked by length bound and MD5, then handed to Take or recorded as a
// recovery slice's place; a rejected packet only adds to skipped_.
void SetReader::Read(std::size_t source, PositionalReader& file) {
    ScanWindow window(file);
    std::vector<std::uint8_t> piece;
    std::uint64_t position = 0;
    while (const std::optional<std::uint64_t> found = window.NextMagic(position)) {
        const std::uint64_t start = *found;
        position = start + kMagic.size();  // where the scan goes on if this packet is no good

        std::uint8_t header[kHeaderSize];
        // A header cut short means the file ends there, so the scan of this file stops.
        if (!window.Get(start, header, sizeof header)) {
            ++skipped_;
            return;
        }
        const std::uint64_t length = GetLe(header + kLengthAt, 8);
        const std::uint64_t bound = BoundFor(header + kTypeAt);
        if (bound == 0) {
            ++skipped_;  // a type Skarvel does not read
            continue;
        }
        // These checks come before the body is allocated: the packet must hold at least a header,
        // be a multiple of 4 bytes long, and stay within its type's bound.
        if (length < kHeaderSize || length % 4 != 0 || length > bound) {
            ++skipped_;
            continue;
        }
        const Md5Digest setId = DigestAt(header + kSetIdAt);
        Md5 md5;
        // The packet's MD5 covers the header from the set id on, then everything after the header.
        md5.Update(header + kSetIdAt, kHeaderSize - kSetIdAt);
        if (TypeIs(header + kTypeAt, kRecvSliceType)) {
            std::uint8_t exponent[4];
            if (length < kHeaderSize + 4 || !window.Get(start + kHeaderSize, exponent, 4)) {
                ++skipped_;
                continue;
            }
            md5.Update(exponent, 4);
            // Summed a piece at a time: a slice can be larger than memory.
            piece.resize(kScanChunk);
            bool whole = true;
            // The data is read straight from the file in kScanChunk pieces, so memory stays at one
            // piece whatever the slice's size. A short read ends the loop and fails the packet.
            for (std::uint64_t done = kHeaderSize + 4; whole && done < length;) {
                const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kScanChunk, length - done));
                const std::size_t read = file.ReadAt(static_cast<std::int64_t>(start + done), piece.data(), want);
                md5.Update(piece.data(), read);
                whole = read == want;
                done += read;
            }
            if (!whole || md5.Finish() != DigestAt(header + kHashAt)) {
                ++skipped_;
                continue;
            }
            // Only the data's place and length are kept; Result drops a slice whose length is not
            // the set's slice size.
            if (!expected_ || *expected_ == setId)
                sets_[setId].slices.push_back(
                    {{source, start + kHeaderSize + 4, static_cast<std::uint32_t>(GetLe(exponent, 4))}, length - kHeaderSize - 4});
        } else {
            std::vector<std::uint8_t> body(static_cast<std::size_t>(length - kHeaderSize));
            if (!window.Get(start + kHeaderSize, body.data(), body.size())) {
                ++skipped_;
                continue;
            }
            md5.Update(body);
            if (md5.Finish() != DigestAt(header + kHashAt)) {
                ++skipped_;
                continue;
            }
            Take(setId, header + kTypeAt, std::move(body));
        }
        // After a good packet the search goes on past its end, so magic bytes inside its data are
        // never taken for a packet.
        position = start + length;
    }
}

void SetReader::Take(const Md5Digest& setId, const std::uint8_t* type, std::vector<std::uint8_t> body) {
    // Packets of another set are dropped here when a set is expected, creator packets included.
    if (expected_ && *expected_ != setId) return;
    if (TypeIs(type, kCreatorType)) {
        if (creator_.empty()) {
            creator_.assign(body.begin(), body.end());
            // Only the text before the first NUL is kept; a packet with no NUL keeps all of it.
            creator_.erase(std::find(creator_.begin(), creator_.end(), '\0'), creator_.end());
        }
        return;
    }
    Packets& packets = sets_[setId];
    if (TypeIs(type, kMainType)) {
        // Only the first main packet of each set is kept. firstMain_ holds the set of the first
        // one kept in any file.
        if (!packets.mainBody) {
            packets.mainBody = std::move(body);
            if (!firstMain_) firstMain_ = setId;
        }
        return;
    }
    // Description and checksum bodies start with the 16-byte file id they are filed under.
    if (body.size() < 16) {
        ++skipped_;
        return;
    }
    // BoundFor lets only four types reach Take, and creator and main packets are handled above, so
    // anything that is not a description is a checksum packet.
    auto& byId = TypeIs(type, kFileDescType) ? packets.descriptions : packets.checksums;
    // try_emplace keeps the first copy of a duplicate id.
    byId.try_emplace(DigestAt(body.data()), std::move(body));
}

SetReading SetReader::Result() const {
    SetReading reading;
    reading.skippedPackets = skipped_;
    reading.creator = creator_;
    const std::optional<Md5Digest> chosen = expected_ ? expected_ : firstMain_;
    const auto it = chosen ? sets_.find(*chosen) : sets_.end();
    // When the chosen set has no main packet, the status stays NoMainPacket.
    if (it == sets_.end() || !it->second.mainBody) return reading;
    const Packets& packets = it->second;
    const auto unusable = [&](std::string_view why) {
        reading.status = SetReading::Status::Unusable;
        reading.problem = why;
        return reading;
    };

    // The main packet: the set's id must be its MD5, and its counts must fit its length.
    const std::vector<std::uint8_t>& main = *packets.mainBody;
    if (Md5Of(main) != *chosen) return unusable(problem::kIdNotItsMd5);
    if (main.size() < 12 || (main.size() - 12) % 16 != 0) return unusable(problem::kMainPacketLength);
    const std::uint64_t sliceSize = GetLe(main.data(), 8);
    const std::uint64_t files = GetLe(main.data() + 8, 4);
    if (sliceSize == 0 || sliceSize % 4 != 0 || sliceSize > kMaxSliceSize) return unusable(problem::kSliceSize);
    // Ids past `files` are not read. For example, a 60-byte body holds three ids, and a count of 2
    // reads only the first two.
    if (files > (main.size() - 12) / 16) return unusable(problem::kTooManyFiles);
    reading.set.id = *chosen;
    reading.set.sliceSize = sliceSize;

    std::set<Md5Digest> seen;
    std::uint64_t totalSlices = 0;
    // Files are taken in the main packet's order, so the set's files and their slices follow that
    // order.
    for (std::uint64_t f = 0; f < files; ++f) {
        const Md5Digest id = DigestAt(main.data() + 12 + 16 * f);
        if (!seen.insert(id).second) return unusable(problem::kFileNamedTwice);
        const auto description = packets.descriptions.find(id);
        const auto checksums = packets.checksums.find(id);
        if (description == packets.descriptions.end() || checksums == packets.checksums.end()) {
            reading.filesWithoutDescription.push_back(id);
            continue;
        }
        const std::vector<std::uint8_t>& d = description->second;
        const std::vector<std::uint8_t>& c = checksums->second;
        // The id, the MD5 and the 16 KiB MD5 (16 bytes each) and the 8-byte length come before the
        // name.
        if (d.size() < 56) return unusable(problem::kDescriptionShort);
        InputFile file;
        file.id = id;
        file.md5 = DigestAt(d.data() + 16);
        file.md5Of16k = DigestAt(d.data() + 32);
        file.length = GetLe(d.data() + 48, 8);
        file.name.assign(d.begin() + 56, d.end());
        // Trailing NUL padding is stripped. An all-NUL name gives npos + 1, which is 0, so the
        // name becomes empty and the next check refuses it.
        file.name.erase(file.name.find_last_not_of('\0') + 1);
        if (!IsPlainFileName(file.name)) return unusable(problem::kNoPlainFileName);
        const std::uint64_t slices = SlicesOf(file.length, sliceSize);
        // Take made sure c holds at least the 16-byte id. Each entry is a 16-byte MD5 and a 4-byte
        // CRC, so 3 slices need a body of 76 bytes.
        if ((c.size() - 16) % 20 != 0 || (c.size() - 16) / 20 != slices)
            return unusable(problem::kChecksumsDoNotFit);
        totalSlices += slices;
        // The total is checked before this file's slices are added, so the lists stay within
        // kMaxInputSlices.
        if (totalSlices > kMaxInputSlices) return unusable(problem::kTooManySlices);
        for (std::uint64_t s = 0; s < slices; ++s) {
            const std::uint8_t* entry = c.data() + 16 + 20 * s;
            file.slices.push_back({DigestAt(entry), static_cast<std::uint32_t>(GetLe(entry + 16, 4))});
        }
        reading.set.files.push_back(std::move(file));
    }
    // One file without its packets makes the whole set Incomplete, and the files already built are
    // dropped.
    if (!reading.filesWithoutDescription.empty()) {
        reading.status = SetReading::Status::Incomplete;
        reading.set.files.clear();
        return reading;
    }

    std::set<std::uint32_t> exponents;
    // A slice counts only if its data is one whole slice and its exponent is under
    // kMaxRecoverySlices. The first slice found for each exponent is kept.
    for (const SliceFound& slice : packets.slices)
        if (slice.dataLength == sliceSize && slice.where.exponent < kMaxRecoverySlices &&
            exponents.insert(slice.where.exponent).second)
            reading.recovery.push_back(slice.where);
    reading.status = SetReading::Status::Complete;
    return reading;
}

}  // namespace skarvel::par2
