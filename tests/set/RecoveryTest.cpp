// SPDX-License-Identifier: GPL-3.0-or-later
// A set's recovery files: the names its rules give them, what a split writes (in one pass or
// several), the parts hashed behind a copy, and recovery files from outside that cannot be used.

#include <gtest/gtest.h>

#include <filesystem>

#include "copy/CopyRun.h"
#include "par2/FileHasher.h"
#include "par2/SetWriter.h"
#include "platform/FileStream.h"
#include "set/PartHashers.h"
#include "set/PartNames.h"
#include "set/RecoveryNames.h"
#include "set/SetRecovery.h"
#include "set/SplitRecovery.h"
#include "tests/support/Recorders.h"
#include "tests/support/TempFolder.h"

namespace skarvel {
namespace {

namespace fs = std::filesystem;
using par2::RecoveryWish;
using testing::Exists;
using testing::PatternBytes;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// The bases are the part name less its number, followed, when that name has an extension of its
// own, by the name without it: "/d/arch.7z.001" gives "/d/arch.7z" and "/d/arch".
TEST(RecoveryNames, TheBasesAndVolumesAreTheNamesTheSetsRulesGive) {
    const struct {
        const char* part;
        std::vector<std::string> bases;
    } bases[] = {
        {"/d/film.001", {"/d/film"}},
        {"/d/arch.7z.001", {"/d/arch.7z", "/d/arch"}},
        {"/d/архив.7z.002", {"/d/архив.7z", "/d/архив"}},
        {"/d/.m.001", {"/d/.m"}},  // a leading point is no extension
        {"set.000", {"set"}},
    };
    for (const auto& row : bases) {
        SCOPED_TRACE(row.part);
        EXPECT_EQ(RecoveryBases(row.part), row.bases);
    }
    // For the source of a split, only the extension is dropped, and a name without one stays
    // whole.
    EXPECT_EQ(SplitRecoveryBase("/d/film.avi"), "/d/film");
    EXPECT_EQ(SplitRecoveryBase("/d/dump"), "/d/dump");

    // A volume name is exactly the base, then ".vol", digits, "+", digits and a lower-case
    // ".par2". The first number may be 0 and may carry leading zeros ("vol07+3" gives 7 and 3).
    // The count must be at least 1. A number too large to hold is refused.
    const struct {
        const char* name;
        std::optional<par2::VolumeRange> range;
    } volumes[] = {
        {"film.vol0+1.par2", par2::VolumeRange{0, 1}},
        {"film.vol07+3.par2", par2::VolumeRange{7, 3}},
        {"film.vol000+798.par2", par2::VolumeRange{0, 798}},
        {"film.par2", std::nullopt},
        {"film.vol+1.par2", std::nullopt},
        {"film.vol1+.par2", std::nullopt},
        {"film.vol1+0.par2", std::nullopt},
        {"film.vol1-2.par2", std::nullopt},
        {"film.vol1+2.PAR2", std::nullopt},
        {"film.vol1+2.par2.bak", std::nullopt},
        {"film.x.vol1+2.par2", std::nullopt},
        {"filmx.vol1+2.par2", std::nullopt},
        {"film.vol 1+2.par2", std::nullopt},
        {"film.vol99999999999+1.par2", std::nullopt},
    };
    for (const auto& row : volumes) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(VolumeOfBase(row.name, "film"), row.range);
    }
}

// Only the exact names count: a folder, a near miss or another set's file is never taken, nor
// removed with an earlier split's files.
TEST(RecoveryNames, OnlyTheExactNamesAreFoundAndRemoved) {
    TempFolder folder;
    // Near misses sit beside the real files: no numbers, another base, a part's own name, a backup
    // suffix and a source file.
    for (const char* name : {"film.par2", "film.vol1+2.par2", "film.vol0+1.par2", "film.vol+1.par2", "other.par2",
                             "film.001.par2", "film.vol1+2.par2~", "film.avi"})
        WriteFile(folder / name, "x");
    fs::create_directory(folder / "film.vol3+1.par2");
    // A directory and a dangling link carry volume names; neither is reported as found.
    fs::create_symlink(folder / "nowhere", folder / "film.vol5+1.par2");  // leads nowhere: not found
    // Volumes come back sorted by name, so "vol0+1" precedes "vol1+2" whatever order the folder
    // lists them in.
    const RecoveryFileNames found = FindRecoveryFiles(folder / "film");
    EXPECT_EQ(found.index, folder / "film.par2");
    EXPECT_EQ(found.volumes, (std::vector<std::string>{folder / "film.vol0+1.par2", folder / "film.vol1+2.par2"}));

    // The file a split reads is kept, whatever its name.
    RemoveRecoveryFiles(folder / "film", fs::absolute(folder / "film.vol1+2.par2").string());
    // Afterwards film.par2, film.vol0+1.par2 and the dangling film.vol5+1.par2 are gone, while the
    // named volume being read, the directory and every near miss remain.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder.Path())) left.push_back(entry.path().filename());
    // `directory_iterator` order is unspecified, so the names are sorted before comparing.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"film.001.par2", "film.avi", "film.vol+1.par2", "film.vol1+2.par2",
                                              "film.vol1+2.par2~", "film.vol3+1.par2", "other.par2"}));
}

TEST(PartsDescribed, TheDescriptionsPartsFromTheirLowestOnWithoutAGap) {
    // Each described file carries only its name; the other members are empty or zero, since only
    // names matter here.
    const auto described = [](std::vector<std::string> names) {
        par2::RecoverySet set;
        for (std::string& name : names) set.files.push_back({{}, {}, {}, 0, std::move(name), {}});
        return set;
    };
    // `numbers` follows the main packet's order, with no number for a file that is no part
    // ("film.crc", or "film.1" not written in three digits). A gap, a repeated part, an absent
    // requested part or no matching base gives no result. The first part is the lowest present,
    // even .000 or .002.
    const struct {
        const char* name;
        std::vector<std::string> files;  // in the main packet's order
        const char* partOfSet;
        std::optional<std::string> firstPart;
        std::vector<std::optional<int>> numbers;
    } rows[] = {
        {"in any order", {"film.002", "film.001", "film.003"}, "/d/film.001", "/d/film.001", {2, 1, 3}},
        {"from a middle part", {"film.002", "film.001", "film.003"}, "/d/film.003", "/d/film.001", {2, 1, 3}},
        {"a file that is no part", {"film.crc", "film.001"}, "/d/film.001", "/d/film.001", {std::nullopt, 1}},
        {"numbered from zero", {"set.000", "set.001"}, "/d/set.001", "/d/set.000", {0, 1}},
        {"the first part gone from it", {"film.002", "film.003"}, "/d/film.003", "/d/film.002", {2, 3}},
        {"a gap", {"film.001", "film.003"}, "/d/film.001", std::nullopt, {}},
        {"the part asked for not among them", {"film.001", "film.002"}, "/d/film.004", std::nullopt, {}},
        {"another name", {"movie.001"}, "/d/film.001", std::nullopt, {}},
        {"a number written otherwise", {"film.1", "film.002"}, "/d/film.002", "/d/film.002", {std::nullopt, 2}},
        {"a part named twice", {"film.001", "film.001"}, "/d/film.001", std::nullopt, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<DescribedParts> parts = PartsDescribed(described(row.files), row.partOfSet);
        // Asserted, so a wrong presence stops the row before dereferencing.
        ASSERT_EQ(parts.has_value(), row.firstPart.has_value());
        if (!parts) continue;
        EXPECT_EQ(parts->firstPart, *row.firstPart);
        EXPECT_EQ(parts->numbers, row.numbers);
    }
}

// Each part hashed from the file behind the copy is what FileHasher makes of its bytes, in
// whatever steps the copy comes, several parts at once.
TEST(PartHashers, EachPartsSumsAreThoseOfItsBytes) {
    TempFolder folder;
    // 700001 bytes is no multiple of the 65536 slice or of the range sizes, so partial slices and
    // ranges are exercised.
    const std::string bytes = PatternBytes(700001, 9);
    WriteFile(folder / "file", bytes);
    TFileStream file = TFileStream::OpenForReading(folder / "file");
    // The three ranges are adjacent and cover every byte; the fourth is empty and starts at the
    // very end.
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges = {{0, 300000}, {300000, 300000}, {600000, 100001}, {700001, 0}};
    PartHashers hashers(file, 65536, 3);
    for (std::size_t r = 0; r < ranges.size(); ++r) hashers.Add(ranges[r].first, ranges[r].second, "p" + std::to_string(r));
    // Readiness grows in steps of 77777 that cut across ranges; the last step is 699993, since
    // 777770 exceeds the size, so the final `Ready` call is needed to release the last 8 bytes.
    for (std::uint64_t ready = 0; ready <= bytes.size(); ready += 77777) hashers.Ready(ready);
    hashers.Ready(bytes.size());
    // Polls until all hashing is finished; the loop has nothing to do between waits.
    while (!hashers.DoneWithin(std::chrono::milliseconds(100))) {
    }
    EXPECT_EQ(hashers.Hashed(), bytes.size());
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        par2::FileHasher expected(65536);
        // The expected sums come from one `Update` over the whole range, so the stepwise,
        // concurrent hashing must equal a single pass.
        expected.Update({reinterpret_cast<const std::uint8_t*>(bytes.data()) + ranges[r].first, ranges[r].second});
        EXPECT_EQ(hashers.Sums(r), expected.Finish("p" + std::to_string(r))) << r;
    }
}

// A split's copy run with its recovery files, as the split engine builds it.
struct WrittenSet {
    std::vector<std::string> files;  // the recovery files' names
    testing::RecordingNotes notes;
};

// Writes film.avi, splits it into parts of `partSize` while `SplitRecovery` follows the copy,
// places the recovery files, and returns the .par2 names, sorted.
WrittenSet SplitWithRecovery(const TempFolder& folder, const std::string& content, std::uint64_t partSize,
                             std::optional<RecoveryWish> wish, std::uint64_t window = kRecoveryWindowBytes) {
    WriteFile(folder / "film.avi", content);
    TFileStream source = TFileStream::OpenForReading(folder / "film.avi");
    std::vector<SplitPart> parts;
    // The `k == 1` test gives empty content one empty part. For 25000 bytes in 10000-byte parts
    // the sizes are 10000, 10000 and 5000, since the last is `min(partSize, size - at)`.
    for (std::uint64_t at = 0, k = 1; at < content.size() || k == 1; at += partSize, ++k)
        parts.push_back({PartName(folder / "film.avi", static_cast<std::int64_t>(k)), std::min<std::uint64_t>(partSize, content.size() - at)});
    testing::RecordingProgress bar;
    testing::CountingMessages messages;
    WrittenSet written;
    // The recovery is built before the run and attached with `Follow`, so it sees every byte the
    // run copies.
    SplitRecovery recovery(source, parts, wish, bar, window);
    {
        // The run is scoped so it is destroyed before `PutFilesInPlace` is called.
        CopyRun run(messages);
        run.Follow(recovery);
        for (const SplitPart& part : parts) {
            auto target = std::make_unique<TFileStream>(TFileStream::Create(part.path));
            // Parts are copied one after another from the same source stream, so each starts where
            // the previous one stopped.
            run.Copy(source, *target, static_cast<std::int64_t>(part.size));
            // Ownership of each part's stream passes to the run.
            run.Release(std::move(target));
        }
        run.Finish();
    }
    recovery.PutFilesInPlace(messages, written.notes);
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        if (entry.path().extension() == ".par2") written.files.push_back(entry.path().filename());
    std::sort(written.files.begin(), written.files.end());
    return written;
}

// No wish, or zero parts, gives the index alone. Whole parts give one part-sized volume each,
// capped at the part count: 7 asked of 3 parts gives three volumes. 20001 in parts of 6667 checks
// a part size that is no multiple of 4.
TEST(SplitRecovery, EachVolumeHoldsAtMostAPartsWorthAndTheSetDescribesTheParts) {
    const struct {
        const char* name;
        std::size_t size;
        std::uint64_t partSize;
        std::optional<RecoveryWish> wish;
        std::vector<std::string> files;
    } rows[] = {
        {"the index alone", 25000, 10000, std::nullopt, {"film.par2"}},
        {"no parts asked for", 25000, 10000, RecoveryWish{RecoveryWish::Kind::WholeParts, 0}, {"film.par2"}},
        {"one part", 25000, 10000, RecoveryWish{RecoveryWish::Kind::WholeParts, 1}, {"film.par2", "film.vol0+1.par2"}},
        {"two parts", 25000, 10000, RecoveryWish{RecoveryWish::Kind::WholeParts, 2},
         {"film.par2", "film.vol0+1.par2", "film.vol1+1.par2"}},
        // No set loses more parts than it has.
        {"more parts than the set has", 25000, 10000, RecoveryWish{RecoveryWish::Kind::WholeParts, 7},
         {"film.par2", "film.vol0+1.par2", "film.vol1+1.par2", "film.vol2+1.par2"}},
        {"a share of the set", 100000, 20000, RecoveryWish{RecoveryWish::Kind::Percent, 0, 30},
         {"film.par2", "film.vol0+2.par2", "film.vol2+1.par2"}},
        {"a part size that is no multiple of 4", 20001, 6667, RecoveryWish{RecoveryWish::Kind::WholeParts, 1},
         {"film.par2", "film.vol0+1.par2"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        const WrittenSet written = SplitWithRecovery(folder, PatternBytes(row.size, 5), row.partSize, row.wish);
        EXPECT_EQ(written.files, row.files);
        EXPECT_TRUE(written.notes.notes.empty());
        testing::CountingMessages messages;
        MessagesWhenDue due(&messages);
        const RecoveryLookUp lookUp = LookUpRecovery(folder / "film.001", VolumeReading::Whole, due);
        ASSERT_TRUE(lookUp.recovery) << lookUp.unusable;
        const SetRecovery& recovery = *lookUp.recovery;
        EXPECT_EQ(recovery.PartBytes(), row.size);
        EXPECT_EQ(recovery.firstPart, folder / "film.001");
        const std::uint64_t slice = recovery.description.sliceSize;
        // Only for a part size that is a multiple of 4 must it be a whole number of slices;
        // otherwise the check compares 0 with 0.
        EXPECT_EQ(row.partSize % 4 == 0 ? row.partSize % slice : 0u, 0u) << "a part is a whole number of slices";
        std::uint32_t slices = 0;
        for (const std::string& name : row.files) {
            const auto range = VolumeOfBase(name, "film");
            if (!range) continue;
            slices += range->count;
            // No volume exceeds one part rounded up to a multiple of 4: 6667 allows 6668 bytes.
            EXPECT_LE(range->count * slice, (row.partSize + 3) / 4 * 4) << name;
        }
        EXPECT_EQ(recovery.RecoverySlices(), slices);
        // Each described part's sums must equal those hashed from the part file on disk with the
        // set's slice size.
        for (std::size_t f : recovery.PartFiles()) {
            const std::string part = ReadFile(PartName(folder / "film.avi", *recovery.partNumbers[f]));
            par2::FileHasher hasher(slice);
            hasher.Update({reinterpret_cast<const std::uint8_t*>(part.data()), part.size()});
            EXPECT_EQ(hasher.Finish(recovery.description.files[f].name), recovery.description.files[f]);
        }
    }
}

// Recovery data larger than memory allows is made in windows, the later ones reading the
// parts after the copy: the files are the same bytes.
TEST(SplitRecovery, PassesOverWindowsMakeTheSameFiles) {
    const std::string content = PatternBytes(300000, 3);
    const RecoveryWish two{RecoveryWish::Kind::WholeParts, 2};
    TempFolder once, inPasses;
    const WrittenSet a = SplitWithRecovery(once, content, 100000, two);
    // A window of 49152 bytes is smaller than even one 100000-byte volume, so the recovery data is
    // made over several windows.
    const WrittenSet b = SplitWithRecovery(inPasses, content, 100000, two, 2 * 24 * 1024);
    ASSERT_EQ(a.files, (std::vector<std::string>{"film.par2", "film.vol0+1.par2", "film.vol1+1.par2"}));
    ASSERT_EQ(b.files, a.files);
    for (const std::string& name : a.files) {
        SCOPED_TRACE(name);
        // Compared as a boolean, so a mismatch does not print the files' bytes.
        EXPECT_TRUE(ReadFile(once / name) == ReadFile(inPasses / name));
    }
}

// Recovery files come from outside: what cannot be used is told in the user's texts, and the
// command goes on without them.
TEST(LookUpRecovery, FilesThatCannotBeUsedAreNotedAndLeftAlone) {
    // Builds the bytes of an index file describing one 5-byte file of the given name, with a slice
    // size of 8.
    const auto indexOf = [](const std::string& name) {
        par2::InputFile file{{}, {}, {}, 5, name, {{{}, 0}}};
        const par2::RecoverySet set = par2::MakeRecoverySet(8, {file});
        struct Bytes final : par2::ByteSink {
            std::string bytes;
            void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) override {
                // The sink grows the string to cover each write at its offset, since a write may
                // reach past the current end.
                if (bytes.size() < offset + data.size()) bytes.resize(offset + data.size());
                std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
            }
        } sink;
        par2::WriteIndexFile(par2::CriticalPackets::Of(set), sink);
        return sink.bytes;
    };
    const struct {
        const char* name;
        std::string index;
        const char* note;
    } rows[] = {
        {"no packet at all", "not a recovery file", "нет описания набора"},
        {"a file named outside the folder", indexOf("../film.001"), "недопустимое имя файла в описании"},
        {"another set's files", indexOf("movie.001"), "они описывают другие файлы"},
        {"cut short after the main packet", indexOf("film.001").substr(0, 100), "описаны не все файлы набора"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        WriteFile(folder / "film.001", "parts");
        WriteFile(folder / "film.par2", row.index);
        testing::CountingMessages messages;
        MessagesWhenDue due(&messages);
        const RecoveryLookUp lookUp = LookUpRecovery(folder / "film.001", VolumeReading::Whole, due);
        EXPECT_FALSE(lookUp.recovery);
        // No recovery is returned, and `unusable` holds the message naming film.par2 with the
        // row's note inside the parentheses.
        EXPECT_EQ(lookUp.unusable, std::string("Файлы восстановления film.par2 не прочитаны (") + row.note + "); они не используются");
    }
}

}  // namespace
}  // namespace skarvel
