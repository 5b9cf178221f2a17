// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of a set of parts: which part exists, the set measured against its manifest's size,
// and the manifest read beside it.

#include "set/PartSet.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "set/ManifestBeside.h"
#include "set/PartNames.h"
#include "set/SetCheck.h"
#include "tests/support/Recorders.h"
#include "tests/support/TempFolder.h"

namespace skarvel {
namespace {

using testing::TempFolder;
using testing::WriteFile;
using Verdict = PartSetCheck::Verdict;

struct SetRow {
    const char* name;
    std::vector<std::int64_t> parts;  // the sizes of movie.001, movie.002, ...; -1 for a gap
    std::int64_t setSize;
    Verdict verdict;
    int partCount;
    const char* problemPart;
    std::vector<std::string> leftovers;
};

void PrintTo(const SetRow& row, std::ostream* out) { *out << row.name; }

class PartSetTest : public ::testing::TestWithParam<SetRow> {};

TEST_P(PartSetTest, FindsWhereTheSetEndsOrWhatIsWrong) {
    const SetRow& row = GetParam();
    TempFolder folder;
    for (std::size_t k = 0; k < row.parts.size(); ++k) {
        if (row.parts[k] >= 0) {
            testing::WriteSparseFile(PartName(folder / "movie.avi", static_cast<std::int64_t>(k) + 1),
                                     static_cast<std::uintmax_t>(row.parts[k]));
        }
    }
    const PartSetCheck check = CheckPartSet(PartSet::Gather(folder / "movie.001"), row.setSize);
    EXPECT_EQ(check.verdict, row.verdict);
    EXPECT_EQ(check.problemPart, row.problemPart);
    if (row.verdict == Verdict::Complete) {
        EXPECT_EQ(check.partCount, row.partCount);
    }
    EXPECT_EQ(check.leftovers, row.leftovers);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PartSetTest,
    ::testing::Values(
        SetRow{"Complete", {500, 500, 200}, 1200, Verdict::Complete, 3, "", {}},
        SetRow{"MissingMiddlePart", {500, -1, 200}, 1200, Verdict::PartMissing, 0, "movie.002", {}},
        SetRow{"MissingLastPart", {500, 500}, 1200, Verdict::PartMissing, 0, "movie.003", {}},
        SetRow{"LastPartOneByteShort", {500, 500, 199}, 1200, Verdict::PartShort, 0, "movie.003", {}},
        SetRow{"MiddlePartShort", {500, 499, 200}, 1200, Verdict::PartShort, 0, "movie.002", {}},
        SetRow{"FullPartsThenAGap", {500, 500, -1, 200}, 1200, Verdict::PartMissing, 0, "movie.003", {}},
        SetRow{"MoreThanAPartMissing", {500, 200}, 1200, Verdict::PartMissing, 0, "movie.003", {}},
        SetRow{"LeftoversOfAnEarlierSplit", {2000, 2000, 1000, 2000, 2000}, 5000, Verdict::Complete, 3, "",
               {"movie.004", "movie.005"}},
        // The part blamed is the one that breaks the layout, not the one that crosses the end.
        SetRow{"APartOfTheWrongSize", {500, 600, 200}, 1200, Verdict::PartDoesNotFit, 0, "movie.002", {}},
        SetRow{"AnEarlyPartTooLargeWhereTheSizesAddUp", {100, 100, 150, 100, 50}, 500, Verdict::PartDoesNotFit, 0,
               "movie.003", {}},
        SetRow{"AnEarlyPartTooSmallMakesALaterOneCross", {500, 400, 500, 300}, 1200, Verdict::PartShort, 0,
               "movie.002", {}},
        SetRow{"AFirstPartTooLarge", {600, 500, 500, 500, 200}, 1700, Verdict::PartDoesNotFit, 0, "movie.001", {}},
        // Cut by a count of parts: the last one holds the rest, larger than the others.
        SetRow{"ACountOfPartsWithTheLargerLast", {3, 3, 4}, 10, Verdict::Complete, 3, "", {}},
        SetRow{"APartThatCrossesTheEnd", {500, 500, 500}, 1200, Verdict::PartDoesNotFit, 0, "movie.003", {}},
        SetRow{"ExactMultipleWithItsEmptyLastPart", {500, 500, 0}, 1000, Verdict::Complete, 3, "", {}},
        SetRow{"ExactMultipleThenALeftover", {500, 500, 0, 500}, 1000, Verdict::Complete, 3, "", {"movie.004"}},
        SetRow{"MorePartsThanBytesEndInEmptyOnes", {1, 1, 0, 0, 0}, 2, Verdict::Complete, 5, "", {}},
        SetRow{"EmptySourceIsOneEmptyPart", {0, 0}, 0, Verdict::Complete, 1, "", {"movie.002"}},
        SetRow{"EmptyPartsWithinTheSetCount", {500, 0, 500}, 1000, Verdict::Complete, 3, "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IsExistingPart, AWildcardInAPartNameIsMatchedAsAFileSearchWould) {
    TempFolder folder;
    WriteFile(folder / "a.001", "one");
    EXPECT_TRUE(IsExistingPart(folder / "a.00?"));
    EXPECT_FALSE(IsExistingPart(folder / "b.*"));
    std::filesystem::create_directory(folder / "sub.001");
    EXPECT_FALSE(IsExistingPart(folder / "sub.00*"));
}

TEST(ManifestBeside, ReadsOursAndTheOtherToolsFormAndNotesWhatItCannotRead) {
    TempFolder folder;
    testing::RecordingNotes notes;
    EXPECT_EQ(UsableOrNoted(LookUpManifestBeside(folder / "movie.001"), notes), std::nullopt);  // none: nothing to note
    EXPECT_TRUE(notes.notes.empty());

    // As two-panel file managers write it: CRLF, upper-case keys, a lower-case sum.
    WriteFile(folder / "movie.crc", "FILENAME=movie.avi\r\nSIZE=1200\r\nCRC32=0a1b2c3d\r\n");
    EXPECT_EQ(UsableOrNoted(LookUpManifestBeside(folder / "movie.001"), notes), (PartSetManifest{"movie.avi", 1200, Crc32Digest(0x0A1B2C3D)}));

    WriteFile(folder / "movie.crc", "size=twelve\r\n");
    EXPECT_EQ(UsableOrNoted(LookUpManifestBeside(folder / "movie.001"), notes), std::nullopt);
    ASSERT_EQ(notes.notes.size(), 1u);
    EXPECT_EQ(notes.notes[0], "Файл контрольной суммы movie.crc не прочитан (неверное содержимое); соединение без проверки");

    testing::WriteSparseFile(folder / "movie.crc", kLargestManifest + 1);
    EXPECT_EQ(UsableOrNoted(LookUpManifestBeside(folder / "movie.001"), notes), std::nullopt);
    EXPECT_EQ(notes.notes.size(), 2u);
}

// The names differ only for a part that carries no number: movie.avi gives ours, movie.crc, and
// Krusader's, movie.avi.crc. Ours is taken when both are there.
TEST(ManifestBeside, OursComesBeforeKrusadersWhenBothAreThere) {
    TempFolder folder;
    testing::RecordingNotes notes;
    WriteFile(folder / "movie.avi.crc", "filename=movie.avi\r\nsize=20\r\ncrc32=0A1B2C3D\r\n");
    ManifestBeside krusaders = LookUpManifestBeside(folder / "movie.avi");
    EXPECT_EQ(krusaders.path, folder / "movie.avi.crc");
    EXPECT_EQ(UsableOrNoted(krusaders, notes), (PartSetManifest{"movie.avi", 20, Crc32Digest(0x0A1B2C3D)}));

    WriteFile(folder / "movie.crc", "filename=movie.avi\r\nsize=10\r\ncrc32=01020304\r\n");
    ManifestBeside ours = LookUpManifestBeside(folder / "movie.avi");
    EXPECT_EQ(ours.path, folder / "movie.crc");
    EXPECT_EQ(UsableOrNoted(ours, notes), (PartSetManifest{"movie.avi", 10, Crc32Digest(0x01020304)}));
    EXPECT_TRUE(notes.notes.empty());
}

// A set numbered from .000 is offered whole from a picked .001; a gap or a folder is no part.
// The lowest part of the unbroken run just below: the set's first part where none is missing.
TEST(PartBelow, IsTheLowestOfTheRunJustBelowWhenThatPartIsThere) {
    TempFolder folder;
    for (const char* name : {"movie.000", "movie.001", "movie.002", "movie.004"}) WriteFile(folder / name, "part");
    std::filesystem::create_directory(folder / "movie.005");
    WriteFile(folder / "movie.006", "part");
    EXPECT_EQ(PartBelow(folder / "movie.001"), folder / "movie.000");
    EXPECT_EQ(PartBelow(folder / "movie.002"), folder / "movie.000");
    EXPECT_EQ(PartBelow(folder / "movie.000"), std::nullopt);
    EXPECT_EQ(PartBelow(folder / "movie.004"), std::nullopt);
    EXPECT_EQ(PartBelow(folder / "movie.006"), std::nullopt);
    EXPECT_EQ(PartBelow(folder / "movie.avi"), std::nullopt);
}

}  // namespace
}  // namespace skarvel
