// SPDX-License-Identifier: GPL-3.0-or-later
// The packets written and read back, the volumes' layout and names, and the reader's
// refusals of damaged and hostile packets.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <random>

#include "par2/FileHasher.h"
#include "par2/Packets.h"
#include "par2/SetIdentity.h"
#include "par2/SetReader.h"
#include "par2/SetWriter.h"
#include "par2/VolumeNames.h"
#include "tests/par2/SetFiles.h"

namespace skarvel::par2 {
namespace {

using testing::MemoryReader;
using testing::MemorySink;

// With this small slice size, 3000 bytes make 3 slices and 17 bytes make 1.
constexpr std::uint64_t kSlice = 1024;

// The same seed gives the same bytes, so each call with the same arguments gives the same record.
InputFile Hashed(const std::string& name, std::size_t length, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(length);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    FileHasher hasher(kSlice);
    hasher.Update(bytes);
    return hasher.Finish(name);
}

// Three files of 3, 3 and 1 slices, 7 in all.
RecoverySet SmallSet() {
    return MakeRecoverySet(kSlice, {Hashed("a.001", 3000, 1), Hashed("a.002", 3000, 2), Hashed("a.003", 17, 3)});
}

std::vector<std::uint8_t> IndexBytes(const RecoverySet& set) {
    MemorySink sink;
    WriteIndexFile(CriticalPackets::Of(set), sink);
    return sink.bytes;
}

// A volume whose slice of exponent e holds the byte e + 1 throughout, so a misplaced read shows.
std::vector<std::uint8_t> VolumeBytes(const CriticalPackets& packets, std::uint32_t first, std::uint32_t count) {
    MemorySink sink;
    VolumeWriter writer(packets, first, count, sink);
    // Each slice goes in as two calls, the first 100 bytes and then the rest at offset 100, so the
    // writer has to join the pieces of a slice.
    for (std::uint32_t e = first; e < first + count; ++e) {
        const std::vector<std::uint8_t> data(packets.sliceSize, static_cast<std::uint8_t>(e + 1));
        writer.WriteSlice(e, 0, std::span(data).first(100));
        writer.WriteSlice(e, 100, std::span(data).subspan(100));
    }
    writer.Finish();
    // The size the writer predicts must equal what it wrote.
    EXPECT_EQ(sink.bytes.size(), writer.Size());
    return sink.bytes;
}

// Each file is read with its position as its source number; expected is handed to the reader, and
// one hostile row gives it a set id.
SetReading ReadAll(const std::vector<std::vector<std::uint8_t>>& files, std::optional<Md5Digest> expected = std::nullopt) {
    SetReader reader(expected);
    for (std::size_t i = 0; i < files.size(); ++i) {
        MemoryReader file(files[i]);
        reader.Read(i, file);
    }
    return reader.Result();
}

std::size_t CountPackets(const std::vector<std::uint8_t>& bytes, const PacketType& type) {
    std::size_t count = 0;
    // Walks from header to header by each packet's length field, counting those of the given type,
    // until no whole header is left.
    for (std::size_t at = 0; at + kHeaderSize <= bytes.size(); at += GetLe(bytes.data() + at + kLengthAt, 8))
        count += std::equal(type.begin(), type.end(), bytes.data() + at + kTypeAt);
    return count;
}

TEST(Packets, WrittenSetsReadBackWithTheirRecoverySlices) {
    const RecoverySet set = SmallSet();
    EXPECT_EQ(set.SliceCount(), 3u + 3u + 1u);
    for (std::size_t f = 1; f < set.files.size(); ++f) EXPECT_TRUE(IdBefore(set.files[f - 1].id, set.files[f].id));
    const CriticalPackets packets = CriticalPackets::Of(set);
    const auto index = IndexBytes(set);
    // One volume holds exponent 0 and one holds exponents 1 to 6. A count of 6 takes the powers 1,
    // 2 and 4, hence 3 main packets and 3 copies for each of the 3 files. A count of 1 takes one
    // copy.
    const auto first = VolumeBytes(packets, 0, 1), second = VolumeBytes(packets, 1, 6);
    // One copy of the description for each power of two in the count, the creator once.
    EXPECT_EQ(CountPackets(second, kMainType), 3u);
    EXPECT_EQ(CountPackets(second, kIfscType), 3u * 3u);
    EXPECT_EQ(CountPackets(second, kCreatorType), 1u);
    EXPECT_EQ(CountPackets(first, kMainType), 1u);

    const SetReading reading = ReadAll({index, first, second});
    ASSERT_EQ(reading.status, SetReading::Status::Complete);
    EXPECT_EQ(reading.set, set);
    EXPECT_EQ(reading.skippedPackets, 0u);
    EXPECT_EQ(reading.creator, CreatorText());
    ASSERT_EQ(reading.recovery.size(), 7u);
    const std::vector<std::vector<std::uint8_t>> files = {index, first, second};
    for (const RecoverySliceLocation& slice : reading.recovery) {
        SCOPED_TRACE("exponent " + std::to_string(slice.exponent));
        // The index is source 0 and has no slices, so exponent 0 comes from source 1 and exponents
        // 1 to 6 from source 2.
        EXPECT_EQ(slice.source, slice.exponent == 0 ? 1u : 2u);
        const auto& bytes = files[slice.source];
        // dataOffset points at the slice data itself. Every byte there equals exponent + 1, so an
        // offset that is off by a header or by a slice shows.
        ASSERT_LE(slice.dataOffset + kSlice, bytes.size());
        EXPECT_TRUE(std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(slice.dataOffset),
                                bytes.begin() + static_cast<std::ptrdiff_t>(slice.dataOffset + kSlice),
                                [&](std::uint8_t b) { return b == slice.exponent + 1; }));
    }
}

TEST(Packets, AVolumeRefusesDataOutOfOrderAndASliceNotWhole) {
    const CriticalPackets packets = CriticalPackets::Of(SmallSet());
    MemorySink sink;
    VolumeWriter writer(packets, 4, 2, sink);
    const std::vector<std::uint8_t> data(kSlice, 1);
    // The writer holds exponents 4 and 5 only: 6 is out of range, and data at offset 8 before
    // offset 0 is out of order.
    EXPECT_THROW(writer.WriteSlice(6, 0, data), std::out_of_range);
    EXPECT_THROW(writer.WriteSlice(4, 8, std::span(data).first(8)), std::logic_error);
    writer.WriteSlice(4, 0, data);
    EXPECT_THROW(writer.Finish(), std::logic_error);  // exponent 5 has no data
}

TEST(VolumeNames, AsPar2cmdlineNamesThem) {
    struct Row {
        std::uint32_t total, perVolume;
        std::vector<std::string> names;
    };
    const Row rows[] = {
        {1, 1, {"f.vol0+1.par2"}},
        {5, 2, {"f.vol0+2.par2", "f.vol2+2.par2", "f.vol4+1.par2"}},
        {10, 4, {"f.vol00+4.par2", "f.vol04+3.par2", "f.vol07+3.par2"}},
        {99, 33, {"f.vol00+33.par2", "f.vol33+33.par2", "f.vol66+33.par2"}},
        {100, 34, {"f.vol000+34.par2", "f.vol034+33.par2", "f.vol067+33.par2"}},
        {1000, 334, {"f.vol0000+334.par2", "f.vol0334+333.par2", "f.vol0667+333.par2"}},
    };
    // The rows show the plan. There are as many volumes as total over perVolume rounded up, the
    // slices are shared evenly with the first volumes one larger, and the first exponent is padded
    // to the total's number of digits. For example, 10 in volumes of 4 gives 4, 3 and 3 named from
    // 00.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.total) + " in volumes of " + std::to_string(row.perVolume));
        EXPECT_EQ(VolumeFileNames("f", PlanVolumes(row.total, row.perVolume)), row.names);
    }
    EXPECT_EQ(IndexFileName("фильм"), "фильм.par2");
    // No slices give no volumes, and zero slices per volume is refused.
    EXPECT_TRUE(PlanVolumes(0, 3).empty());
    EXPECT_THROW(PlanVolumes(3, 0), std::invalid_argument);
    // par2 create's own scheme of doubling volumes, named by the same rule.
    EXPECT_EQ(VolumeFileNames("f", {{0, 1}, {1, 2}, {3, 4}, {7, 3}}),
              (std::vector<std::string>{"f.vol00+1.par2", "f.vol01+2.par2", "f.vol03+4.par2", "f.vol07+3.par2"}));
}

// Packets made by hand, for the hostile rows.
std::vector<std::uint8_t> Concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One file's set with the main body as given and file packets that fit it.
std::vector<std::uint8_t> HandMadeSet(std::uint64_t sliceSize, std::uint32_t declaredFiles, const InputFile& file,
                                      std::vector<Md5Digest> ids) {
    std::vector<std::uint8_t> main = MainBody(sliceSize, ids);
    // The file count is written over bytes 8 to 11 of the main body, after the 8-byte slice size,
    // so it can disagree with the ids listed.
    PutLe(main.data() + 8, declaredFiles, 4);
    // The set id is taken from the changed body, so the three packets still agree with their main
    // packet.
    const Md5Digest id = SetIdOf(main);
    return Concat({MakePacket(id, kMainType, main), MakePacket(id, kFileDescType, FileDescBody(file)),
                   MakePacket(id, kIfscType, IfscBody(file))});
}

// Recomputes a packet's MD5 over everything from the set id to its end, so a field changed on
// purpose is judged by its value rather than by a bad hash.
void Rehash(std::vector<std::uint8_t>& bytes, std::size_t packet) {
    const std::uint64_t length = GetLe(bytes.data() + packet + kLengthAt, 8);
    const Md5Digest hash = Md5Of(std::span(bytes).subspan(packet + kSetIdAt, length - kSetIdAt));
    std::copy(hash.begin(), hash.end(), bytes.begin() + static_cast<std::ptrdiff_t>(packet + kHashAt));
}

TEST(SetReader, RefusesDamagedAndHostilePackets) {
    const RecoverySet set = SmallSet();
    const auto index = IndexBytes(set);
    // The index starts with the main packet, so its length is where the first file description
    // begins.
    const std::size_t mainLength = GetLe(index.data() + kLengthAt, 8);
    const CriticalPackets packets = CriticalPackets::Of(set);
    // The first checksum packet is taken to follow three descriptions of the first one's size,
    // since the names a.001 to a.003 are equally long.
    const std::size_t firstDescription = mainLength, firstChecksum = mainLength + packets.descriptions[0].size() * 3;
    InputFile one = Hashed("b.001", 3000, 9);

    using Status = SetReading::Status;
    struct Row {
        const char* name;
        std::function<std::vector<std::vector<std::uint8_t>>()> files;
        Status status;
        std::size_t recovery = 0;
    };
    // Rows build their files only when run; mutated gives one copy of the index changed by the
    // lambda.
    const auto mutated = [&](std::function<void(std::vector<std::uint8_t>&)> change) {
        return [=] {
            auto bytes = index;
            change(bytes);
            return std::vector<std::vector<std::uint8_t>>{bytes};
        };
    };
    // volume gives the index plus a one-slice volume changed by the lambda; packets is captured by
    // reference and outlives the rows.
    const auto volume = [&](std::function<void(std::vector<std::uint8_t>&)> change) {
        return [=, &packets] {
            auto bytes = VolumeBytes(packets, 0, 1);
            change(bytes);
            return std::vector<std::vector<std::uint8_t>>{index, bytes};
        };
    };
    // A main packet that is damaged or absent gives NoMainPacket, and damage after it gives
    // Incomplete. A main packet that reads but has refused contents gives Unusable. A bad recovery
    // slice keeps the set Complete with that slice not counted.
    const Row rows[] = {
        {"the index as written", mutated([](auto&) {}), Status::Complete},
        {"nothing", [] { return std::vector<std::vector<std::uint8_t>>{{}}; }, Status::NoMainPacket},
        {"main packet's MD5 wrong", mutated([](auto& b) { b[70] ^= 1; }), Status::NoMainPacket},
        {"length no multiple of 4", mutated([](auto& b) { PutLe(b.data() + kLengthAt, GetLe(b.data() + kLengthAt, 8) + 2, 8); }),
         Status::NoMainPacket},
        {"length shorter than a header", mutated([](auto& b) { PutLe(b.data() + kLengthAt, 32, 8); }), Status::NoMainPacket},
        {"length of 2^63", mutated([](auto& b) { PutLe(b.data() + kLengthAt, std::uint64_t{1} << 63, 8); }),
         Status::NoMainPacket},
        {"a description's length beyond the file",
         mutated([&](auto& b) { PutLe(b.data() + firstDescription + kLengthAt, 4000, 8); }), Status::Incomplete},
        {"cut inside the checksums", mutated([&](auto& b) { b.resize(firstChecksum + 70); }), Status::Incomplete},
        {"a file count of 2^32 - 1",
         [&] { return std::vector<std::vector<std::uint8_t>>{HandMadeSet(kSlice, 0xFFFFFFFF, one, {one.id})}; },
         Status::Unusable},
        {"slice size 0", [&] { return std::vector<std::vector<std::uint8_t>>{HandMadeSet(0, 1, one, {one.id})}; },
         Status::Unusable},
        {"slice size no multiple of 4",
         [&] { return std::vector<std::vector<std::uint8_t>>{HandMadeSet(1022, 1, one, {one.id})}; }, Status::Unusable},
        {"slice size of 2^62",
         [&] { return std::vector<std::vector<std::uint8_t>>{HandMadeSet(std::uint64_t{1} << 62, 1, one, {one.id})}; },
         Status::Unusable},
        {"a file named twice in the main packet",
         [&] { return std::vector<std::vector<std::uint8_t>>{HandMadeSet(kSlice, 2, one, {one.id, one.id})}; },
         Status::Unusable},
        {"checksums of another slice size",
         [&] { return std::vector<std::vector<std::uint8_t>>{HandMadeSet(2048, 1, one, {one.id})}; }, Status::Unusable},
        {"a name with a folder in it",
         [&] {
             // Only the name changes; the id stays that of one, so the main packet still lists it.
             InputFile bad = one;
             bad.name = "../b.001";
             return std::vector<std::vector<std::uint8_t>>{HandMadeSet(kSlice, 1, bad, {bad.id})};
         },
         Status::Unusable},
        {"a name that is no UTF-8",
         [&] {
             // A byte 0xff never appears in UTF-8.
             InputFile bad = one;
             bad.name = "b\xff.001";
             return std::vector<std::vector<std::uint8_t>>{HandMadeSet(kSlice, 1, bad, {bad.id})};
         },
         Status::Unusable},
        {"the index twice, garbage between", [&] {
             // 333 bytes that are no packet sit between two full copies of the index, and the
             // reading still equals the set.
             std::vector<std::uint8_t> garbage(333, 'P');
             return std::vector<std::vector<std::uint8_t>>{Concat({index, garbage, index})};
         },
         Status::Complete},
        {"another set's packets first",
         [&] {
             // With the index's set id given as expected, the reader gives back the three-file
             // set, not the one-file set read first.
             return std::vector<std::vector<std::uint8_t>>{
                 Concat({HandMadeSet(kSlice, 1, one, {one.id}), index})};
         },
         Status::Complete /* with the expected id given below */},
        {"a recovery slice as written", volume([](auto&) {}), Status::Complete, 1},
        {"a recovery slice's data damaged", volume([](auto& b) { b[kHeaderSize + 10] ^= 1; }), Status::Complete, 0},
        {"a recovery slice of another size",
         volume([](auto& b) {
             // The length is cut by 4, so the slice data is kSlice - 4 bytes, and the MD5 is
             // rehashed to match; the packet is whole but its slice is not counted.
             PutLe(b.data() + kLengthAt, kHeaderSize + 4 + kSlice - 4, 8);
             Rehash(b, 0);
         }),
         Status::Complete, 0},
        {"a recovery slice of exponent 65535",
         volume([](auto& b) {
             // Exponent 65535 with the MD5 rehashed: the packet checks out, but the slice is not
             // counted.
             PutLe(b.data() + kHeaderSize, 65535, 4);
             Rehash(b, 0);
         }),
         Status::Complete, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // This row alone is found by its name and gets the expected set id.
        const bool foreignFirst = std::string(row.name) == "another set's packets first";
        const SetReading reading = ReadAll(row.files(), foreignFirst ? std::optional<Md5Digest>(set.id) : std::nullopt);
        EXPECT_EQ(reading.status, row.status) << reading.problem;
        // The set and the count of recovery slices are compared only for complete readings.
        if (reading.status == Status::Complete) {
            EXPECT_EQ(reading.set, set);
            EXPECT_EQ(reading.recovery.size(), row.recovery);
        }
    }
}

TEST(SetReader, NamesThatMayStandForAFileInTheFolder) {
    // Accepted are Cyrillic names, names with a space and names with a leading dot. Refused are
    // the empty name, . and .., names with a slash, a newline or DEL, and three escaped byte
    // strings.
    for (const char* name : {"film.001", "фильм.001", "a b.002", ".hidden"}) EXPECT_TRUE(IsPlainFileName(name)) << name;
    for (const char* name : {"", ".", "..", "a/b", "/etc/passwd", "a\nb", "a\x7f", "\xc0\xaf", "\xed\xa0\x80", "\xd1"})
        EXPECT_FALSE(IsPlainFileName(name)) << name;
}

}  // namespace
}  // namespace skarvel::par2
