// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads PAR2 files from outside, which may be damaged or made to harm: every length, count,
// slice size and exponent is checked before it is used, and nothing is allocated from a
// number read without a bound. A packet whose MD5 does not match (or that is cut short) is
// skipped and the scan goes on at the next magic; copies are taken once; packets of another
// set are ignored. Several files of one set add up. Recovery slices are only located, for
// reading later.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "par2/Md5.h"
#include "par2/RecoverySet.h"
#include "platform/PositionalReader.h"

namespace skarvel::par2 {

// Bounds of what is read into memory; a packet beyond them is skipped as damaged.
inline constexpr std::uint64_t kMaxSliceSize = std::uint64_t{1} << 40;
inline constexpr std::uint64_t kMaxDescriptionPacket = 64 + 56 + 4096;       // a name of up to 4 KiB
inline constexpr std::uint64_t kMaxChecksumPacket = 64 + 16 + 20 * kMaxInputSlices;
inline constexpr std::uint64_t kMaxMainPacket = 64 + 12 + 16 * 2 * std::uint64_t{kMaxInputSlices};
inline constexpr std::uint64_t kMaxCreatorPacket = 64 + 4096;

struct RecoverySliceLocation {
    std::size_t source;       // as given to Read
    std::uint64_t dataOffset;  // of the slice's data in that file
    std::uint32_t exponent;
    friend bool operator==(const RecoverySliceLocation&, const RecoverySliceLocation&) = default;
};

// Why a main packet cannot be used, as SetReading::problem words it (in English, for the
// tests and the notes; the set's texts show them in the user's language).
namespace problem {
inline constexpr std::string_view kIdNotItsMd5 = "the set's id is not the MD5 of its main packet";
inline constexpr std::string_view kMainPacketLength = "main packet of a wrong length";
inline constexpr std::string_view kSliceSize = "slice size out of range";
inline constexpr std::string_view kTooManyFiles = "more files than the main packet holds";
inline constexpr std::string_view kFileNamedTwice = "a file is named twice in the main packet";
inline constexpr std::string_view kDescriptionShort = "file description too short";
inline constexpr std::string_view kNoPlainFileName = "a file's name is no plain file name";
inline constexpr std::string_view kChecksumsDoNotFit = "a file's slice checksums do not fit its length";
inline constexpr std::string_view kTooManySlices = "more input slices than the code allows";
}  // namespace problem

struct SetReading {
    enum class Status {
        Complete,    // `set` describes every file of the main packet
        NoMainPacket,
        Incomplete,  // the main packet names files whose description or checksums were not found
        Unusable,    // the main packet found cannot be used (see `problem`)
    };
    Status status = Status::NoMainPacket;
    RecoverySet set;                              // when Complete
    std::vector<RecoverySliceLocation> recovery;  // one per exponent, in the order found
    std::vector<Md5Digest> filesWithoutDescription;  // when Incomplete
    std::size_t skippedPackets = 0;               // bad MD5, bad length, cut short, of no use
    std::string problem;                          // when Unusable, in English
    std::string creator;                          // the first creator packet's text, if any
};

class SetReader {
public:
    // With `expectedSet`, only that set's packets count; without, the set of the first main
    // packet found.
    explicit SetReader(std::optional<Md5Digest> expectedSet = std::nullopt);

    // Scans one file; `source` is how the result's recovery slices name it.
    void Read(std::size_t source, PositionalReader& file);
    SetReading Result() const;

private:
    struct SliceFound {
        RecoverySliceLocation where;
        std::uint64_t dataLength;
    };
    struct Packets {
        std::optional<std::vector<std::uint8_t>> mainBody;
        std::map<Md5Digest, std::vector<std::uint8_t>> descriptions;  // bodies by file id
        std::map<Md5Digest, std::vector<std::uint8_t>> checksums;
        std::vector<SliceFound> slices;
    };

    void Take(const Md5Digest& setId, const std::uint8_t* type, std::vector<std::uint8_t> body);

    std::optional<Md5Digest> expected_;
    std::optional<Md5Digest> firstMain_;
    std::map<Md5Digest, Packets> sets_;
    std::size_t skipped_ = 0;
    std::string creator_;
};

// Whether a name read from a set may stand for a file in the set's folder: not empty, no
// folder separator, no NUL or other control character, not "." or "..", valid UTF-8.
bool IsPlainFileName(std::string_view name);

}  // namespace skarvel::par2
