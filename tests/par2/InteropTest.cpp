// SPDX-License-Identifier: GPL-3.0-or-later
// Our recovery files against Debian's par2 (par2cmdline), both ways. Skipped with a message
// where par2 is not on PATH. The fixtures are a few MiB: par2cmdline takes its time.
#include <gtest/gtest.h>

#include <map>

#include "par2/Packets.h"
#include "tests/par2/SetFiles.h"
#include "tests/support/TempFolder.h"

namespace skarvel::testing {
namespace {

using par2::GetLe;

// The recovery slices' data in par2's files, by exponent.
std::map<std::uint32_t, std::string> RecoverySlicesIn(const std::string& folder, const std::vector<std::string>& files) {
    std::map<std::uint32_t, std::string> slices;
    for (const std::string& name : files) {
        const std::string bytes = ReadFile(folder + "/" + name);
        const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
        for (std::size_t at = 0; at + par2::kHeaderSize <= bytes.size();) {
            const std::uint64_t length = GetLe(p + at + par2::kLengthAt, 8);
            if (std::equal(par2::kRecvSliceType.begin(), par2::kRecvSliceType.end(), p + at + par2::kTypeAt))
                slices[static_cast<std::uint32_t>(GetLe(p + at + par2::kHeaderSize, 4))] =
                    bytes.substr(at + par2::kHeaderSize + 4, length - par2::kHeaderSize - 4);
            at += length;
        }
    }
    return slices;
}

std::vector<std::string> Par2FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".par2") names.push_back(entry.path().filename().string());
    return names;
}

class Par2Interop : public ::testing::Test {
protected:
    void SetUp() override {
        if (Par2Program().empty()) GTEST_SKIP() << "par2 (Debian's par2cmdline) is not on PATH";
    }
    // 3 parts of 1 MiB and a short one, as a split leaves them, in a folder of their own.
    std::string WriteParts(const std::string& sub, const std::string& stem) {
        const std::string at = folder / sub;
        std::filesystem::create_directory(at);
        parts.clear();
        for (int i = 1; i <= 4; ++i) {
            const std::string name = stem + ".00" + std::to_string(i);
            WriteFile(at + "/" + name, PatternBytes(i < 4 ? 1 << 20 : 300001, 17 * i));
            parts.push_back(name);
        }
        return at;
    }
    std::vector<std::string> Par2Arguments(const std::string& verb, const std::string& index) const {
        std::vector<std::string> arguments{verb, "-q", index};
        return arguments;
    }
    TempFolder folder;
    std::vector<std::string> parts;
};

TEST_F(Par2Interop, RecoverySlicesAreThoseOfPar2Create) {
    constexpr std::uint64_t kSlice = 65536;
    constexpr std::uint32_t kCount = 10;
    const std::string ours = WriteParts("ours", "film");
    // Computed in windows of 24 KiB, as a set larger than memory is.
    const OurSet set = WriteOurSet(ours, "film", parts, kSlice, kCount, 4, 24 * 1024);
    const std::string theirs = WriteParts("theirs", "film");
    std::vector<std::string> create{"create", "-q", "-s" + std::to_string(kSlice), "-c" + std::to_string(kCount), "film"};
    create.insert(create.end(), parts.begin(), parts.end());
    const ProgramResult made = RunPar2(create, theirs);
    ASSERT_EQ(made.exitCode, 0) << made.out << made.err;

    const auto expected = RecoverySlicesIn(theirs, Par2FilesIn(theirs));
    const auto got = RecoverySlicesIn(ours, set.files);
    ASSERT_EQ(expected.size(), kCount);
    ASSERT_EQ(got.size(), kCount);
    for (const auto& [exponent, data] : expected) {
        SCOPED_TRACE("exponent " + std::to_string(exponent));
        ASSERT_EQ(got.count(exponent), 1u);
        EXPECT_TRUE(got.at(exponent) == data);
    }
    // The same files, names and slice size make the same set: the index files differ only in
    // the creator packet at their end.
    const std::string ourIndex = ReadFile(ours + "/film.par2"), theirIndex = ReadFile(theirs + "/film.par2");
    const std::size_t description = theirIndex.size() - 104;
    EXPECT_TRUE(ourIndex.substr(0, description) == theirIndex.substr(0, description));
}

// A part gone and a range of another overwritten, as a bad disk leaves them.
void Damage(const std::string& at, const std::string& gone, const std::string& damaged) {
    std::filesystem::remove(at + "/" + gone);
    std::string bytes = ReadFile(at + "/" + damaged);
    for (std::size_t i = 100000; i < 150000; ++i) bytes[i] = static_cast<char>(~bytes[i]);
    WriteFile(at + "/" + damaged, bytes);
}

std::map<std::string, std::string> Contents(const std::string& at, const std::vector<std::string>& names) {
    std::map<std::string, std::string> contents;
    for (const std::string& name : names) contents[name] = ReadFile(at + "/" + name);
    return contents;
}

TEST_F(Par2Interop, Par2VerifiesAndRepairsOurFiles) {
    // A Cyrillic name, written as raw UTF-8 as par2cmdline writes and reads it.
    const std::string stem = "\xd1\x84\xd0\xb8\xd0\xbb\xd1\x8c\xd0\xbc";
    const std::string at = WriteParts("ours", stem);
    const auto original = Contents(at, parts);
    const OurSet set = WriteOurSet(at, stem, parts, 65536, 40, 16);
    EXPECT_EQ(set.files, (std::vector<std::string>{stem + ".par2", stem + ".vol00+14.par2", stem + ".vol14+13.par2",
                                                   stem + ".vol27+13.par2"}));

    const ProgramResult verified = RunPar2({"verify", stem + ".par2"}, at);
    EXPECT_EQ(verified.exitCode, 0) << verified.out << verified.err;
    EXPECT_NE(verified.out.find("All files are correct"), std::string::npos) << verified.out;
    // A volume alone carries the set's description too.
    const std::string alone = folder / "alone";
    std::filesystem::create_directory(alone);
    for (const std::string& name : {parts[0], parts[1], parts[2], parts[3], set.files[2]})
        std::filesystem::copy_file(at + "/" + name, alone + "/" + name);
    const ProgramResult fromVolume = RunPar2({"verify", set.files[2]}, alone);
    EXPECT_EQ(fromVolume.exitCode, 0) << fromVolume.out << fromVolume.err;

    Damage(at, parts[1], parts[2]);
    const ProgramResult repaired = RunPar2({"repair", stem + ".par2"}, at);
    ASSERT_EQ(repaired.exitCode, 0) << repaired.out << repaired.err;
    EXPECT_NE(repaired.out.find("Repair complete"), std::string::npos) << repaired.out;
    EXPECT_TRUE(Contents(at, parts) == original);
}

TEST_F(Par2Interop, AnEmptyLastPartIsLeftOutAsPar2CreateLeavesItOut) {
    const std::string at = folder / "empty";
    std::filesystem::create_directory(at);
    WriteFile(at + "/film.001", PatternBytes(50000, 3));
    WriteFile(at + "/film.002", "");
    const OurSet set = WriteOurSet(at, "film", {"film.001", "film.002"}, 10000, 3, 3);
    ASSERT_EQ(set.set.files.size(), 1u);
    EXPECT_EQ(set.set.files[0].name, "film.001");
    const ProgramResult verified = RunPar2({"verify", "film.par2"}, at);
    EXPECT_EQ(verified.exitCode, 0) << verified.out << verified.err;
}

TEST_F(Par2Interop, WeRepairASetThatPar2Made) {
    const std::string at = folder / "theirs";
    std::filesystem::create_directory(at);
    // Plain names and a Cyrillic one, which par2 writes as raw UTF-8.
    parts = {"film.001", "film.002", "\xd1\x84\xd0\xb8\xd0\xbb\xd1\x8c\xd0\xbc.003"};
    WriteFile(at + "/" + parts[0], PatternBytes(1 << 20, 5));
    WriteFile(at + "/" + parts[1], PatternBytes(1 << 20, 6));
    WriteFile(at + "/" + parts[2], PatternBytes(654321, 7));
    const auto original = Contents(at, parts);
    std::vector<std::string> create{"create", "-q", "-s65536", "-c30", "film"};
    create.insert(create.end(), parts.begin(), parts.end());
    const ProgramResult made = RunPar2(create, at);
    ASSERT_EQ(made.exitCode, 0) << made.out << made.err;

    Damage(at, "film.001", parts[2]);
    const FolderRepair repair = RepairFolder(at, Par2FilesIn(at), 3 << 20);  // in several windows
    ASSERT_EQ(repair.reading.status, par2::SetReading::Status::Complete);
    EXPECT_EQ(repair.reading.recovery.size(), 30u);
    EXPECT_EQ(repair.reading.skippedPackets, 0u);
    EXPECT_EQ(repair.outcome.status, par2::RepairOutcome::Status::Repaired);
    EXPECT_EQ(repair.outcome.missingSlices, 16u + 2u);  // the damage spans two slices of 64 KiB
    EXPECT_TRUE(Contents(at, parts) == original);
}

}  // namespace
}  // namespace skarvel::testing
