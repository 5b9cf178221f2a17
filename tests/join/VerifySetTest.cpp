// SPDX-License-Identifier: GPL-3.0-or-later
// Verify: a set of parts checked against the manifest beside its first part, nothing written.

#include "join/VerifySet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "checksum/Crc32.h"
#include "join/JoinOutcome.h"
#include "set/Manifest.h"
#include "set/PartNames.h"
#include "tests/support/Recorders.h"
#include "tests/support/TempFolder.h"

namespace skarvel {
namespace {

using testing::PatternBytes;
using testing::TempFolder;
using testing::WriteFile;

// Both the manifest written by the tests and the digest they expect come from this one function,
// so the two always agree. It starts from kCrc32OfNothing and covers the whole string.
std::uint32_t CrcOf(const std::string& bytes) { return Crc32(kCrc32OfNothing, bytes.data(), bytes.size()); }

// This is the three standard parts joined together: "one," + "two," + "three" is 13 bytes. That is
// why each manifest below records size 13.
const std::string kWhole = "one,two,three";

struct VerifyRow {
    const char* name;
    // Entry k becomes part k + 1. An empty entry writes no file, so it leaves a gap in the
    // numbering.
    std::vector<std::optional<std::string>> parts;  // movie.001, movie.002, ...; nothing for a gap
    // The recorded name of the manifest for the whole "one,two,three"; nothing for none.
    std::optional<std::string> recordedName;
    // This is the kind of report expected from VerifyPartSet for the row.
    ReportKind kind;
    std::string text;  // with the CRC-32 of the whole after it when done
    // This is how many notes RecordingNotes must hold after the run.
    std::size_t notes;
    std::int64_t picked = 1;  // the number of the part verify is given
};

// GoogleTest prints a failing row by its name rather than by its fields.
void PrintTo(const VerifyRow& row, std::ostream* out) { *out << row.name; }

// Only names are gathered, not contents. The check proves that verify neither creates nor deletes
// a file.
std::set<std::string> FilesIn(const TempFolder& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) names.insert(entry.path().filename());
    return names;
}

class VerifySetTest : public ::testing::TestWithParam<VerifyRow> {};

// The manifest always describes kWhole, whatever the row's parts hold. A row whose parts differ
// from "one,two,three" is therefore checked against the wrong size or CRC.
TEST_P(VerifySetTest, TellsASoundSetOrItsFirstProblemAndWritesNothing) {
    const VerifyRow& row = GetParam();
    TempFolder folder;
    for (std::size_t k = 0; k < row.parts.size(); ++k) {
        if (row.parts[k]) WriteFile(PartName(folder / "movie.avi", static_cast<std::int64_t>(k) + 1), *row.parts[k]);
    }
    // With no recorded name, no movie.crc is written, which is what the NoManifest row depends on.
    if (row.recordedName) {
        WriteFile(folder / "movie.crc", ManifestText({*row.recordedName, 13, Crc32Digest(CrcOf(kWhole))}));
    }
    const std::set<std::string> before = FilesIn(folder);
    testing::RecordingProgress progress;
    testing::CountingMessages messages;
    testing::RecordingNotes notes;

    // The picked part need not be the first. Rows with picked = 2 start verify from movie.002.
    const Report report = VerifyPartSet(PartName(folder / "movie.avi", row.picked), progress, messages, notes);

    EXPECT_EQ(report.kind, row.kind);
    // A Done text ends with the hex CRC-32 of kWhole. For CompleteSet, that is "ok: movie.avi, 13
    // байт, частей: 3, CRC-32 " followed by DigestHex of CrcOf("one,two,three"). Other kinds are
    // compared exactly.
    EXPECT_EQ(report.text, row.kind == ReportKind::Done ? row.text + DigestHex(Crc32Digest(CrcOf(kWhole))) : row.text);
    EXPECT_EQ(notes.notes.size(), row.notes);
    // The folder listing must be unchanged, even when verify fails.
    EXPECT_EQ(FilesIn(folder), before);
}

// Each row alters one thing in the three-part set. "two,," is one byte longer than its siblings,
// and "th" leaves 10 of the 13 bytes. "twX," keeps every size but changes one byte, so the sum
// differs. A fourth file "old part" still gives a report of three parts and 13 bytes, with one
// note. A recorded name containing control bytes must appear unchanged in the text.
INSTANTIATE_TEST_SUITE_P(
    Rows, VerifySetTest,
    ::testing::Values(
        VerifyRow{"CompleteSet", {"one,", "two,", "three"}, "movie.avi", ReportKind::Done,
                  "ok: movie.avi, 13 байт, частей: 3, CRC-32 ", 0},
        // A part picked in the middle: the whole set is checked, with a note that says so.
        VerifyRow{"MiddlePartChecksTheWholeSet", {"one,", "two,", "three"}, "movie.avi", ReportKind::Done,
                  "ok: movie.avi, 13 байт, частей: 3, CRC-32 ", 1, 2},
        VerifyRow{"MiddlePartWithTheFirstGoneNamesIt", {std::nullopt, "two,", "three"}, "movie.avi", ReportKind::Warning,
                  "Не найдена часть файла: movie.001!", 0, 2},
        VerifyRow{"LeftoversAreNotedAndNotSummed", {"one,", "two,", "three", "old part"}, "movie.avi",
                  ReportKind::Done, "ok: movie.avi, 13 байт, частей: 3, CRC-32 ", 1},
        VerifyRow{"TheRecordedNameIsToldAsItIs", {"one,", "two,", "three"}, "bad\x1b[2Jname\x7f",
                  ReportKind::Done, "ok: bad\x1b[2Jname\x7f, 13 байт, частей: 3, CRC-32 ", 0},
        VerifyRow{"MissingPart", {"one,", std::nullopt, "three"}, "movie.avi", ReportKind::Warning,
                  "Не найдена часть файла: movie.002!", 0},
        VerifyRow{"MissingLastPart", {"one,", "two,"}, "movie.avi", ReportKind::Warning,
                  "Не найдена часть файла: movie.003!", 0},
        VerifyRow{"PartThatDoesNotFit", {"one,", "two,,", "three"}, "movie.avi", ReportKind::Warning,
                  "Часть файла movie.002 не подходит к остальным частям!", 0},
        VerifyRow{"LastPartShort", {"one,", "two,", "th"}, "movie.avi", ReportKind::Warning,
                  "Часть файла movie.003 неполная!", 0},
        VerifyRow{"ChecksumMismatch", {"one,", "twX,", "three"}, "movie.avi", ReportKind::Warning,
                  "Контрольная сумма частей файла не совпадает!", 1},
        VerifyRow{"NoManifest", {"one,", "two,", "three"}, std::nullopt, ReportKind::Warning,
                  "Не найден файл контрольной суммы movie.crc!", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VerifySet, TheProgressRunsOnceOverTheWholeSet) {
    TempFolder folder;
    // 250 pattern bytes are cut into parts of 100, 100 and 50.
    const std::string whole = PatternBytes(250);
    WriteFile(folder / "movie.001", whole.substr(0, 100));
    WriteFile(folder / "movie.002", whole.substr(100, 100));
    WriteFile(folder / "movie.003", whole.substr(200));
    WriteFile(folder / "movie.crc", ManifestText({"movie.avi", 250, Crc32Digest(CrcOf(whole))}));
    testing::RecordingProgress progress;
    testing::CountingMessages messages;
    testing::RecordingNotes notes;

    EXPECT_EQ(VerifyPartSet(folder / "movie.001", progress, messages, notes).kind, ReportKind::Done);

    // A slow read may tell a part's end twice; what counts is where the bar stands.
    std::vector<int>& positions = progress.positions;
    // std::unique drops only adjacent repeats, which is exactly a part's end told twice in a row.
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    // Positions are percentages of the whole 250 bytes: 100/250 is 40, 200/250 is 80, and 250/250
    // is 100.
    EXPECT_EQ(positions, (std::vector<int>{0, 40, 80, 100}));
    // There is at least one call for each of the three parts.
    EXPECT_GE(messages.calls, 3);
}

// One huge part: the bar moves inside it, not only at its end.
TEST(VerifySet, TheProgressMovesInsideAPart) {
    TempFolder folder;
    // This is 512 << 20 = 536,870,912 bytes in a single part.
    constexpr std::uint64_t kSize = std::uint64_t{512} << 20;
    testing::WriteSparseFile(folder / "disk.001", kSize);
    // Only the movement of the bar is checked here, not the report's kind or text.
    WriteFile(folder / "disk.crc", ManifestText({"disk.img", static_cast<std::int64_t>(kSize), Crc32Digest(0)}));
    testing::RecordingMoves moves;
    testing::CountingMessages messages;
    testing::RecordingNotes notes;
    VerifyPartSet(folder / "disk.001", moves, messages, notes);
    std::vector<double> partway;
    for (const auto& move : moves.moves) {
        // This keeps only moves marked partway that lie strictly between 0 and 100, so the start
        // and end do not count.
        if (move.partway && move.position > 0 && move.position < 100) partway.push_back(move.position);
    }
    ASSERT_FALSE(partway.empty()) << "the bar stood still inside the part";
    // std::is_sorted allows equal neighbours, so the bar may pause but never step back.
    EXPECT_TRUE(std::is_sorted(partway.begin(), partway.end()));
}

// A part that shrinks after the set was measured: the note tells the bytes that were summed.
TEST(VerifySet, TheMismatchNoteTellsTheSizeFound) {
    TempFolder folder;
    WriteFile(folder / "movie.001", "one,");
    WriteFile(folder / "movie.002", "two,");
    WriteFile(folder / "movie.003", "three");
    WriteFile(folder / "movie.crc", ManifestText({"movie.avi", 13, Crc32Digest(CrcOf(kWhole))}));
    // Each time verify processes messages, movie.003 is cut to 2 bytes. Repeated calls leave it at
    // that size, so the read finds "one,two,th".
    struct ShrinkingLastPart : MessageProcessor {
        std::string part;
        void ProcessMessages() override { std::filesystem::resize_file(part, 2); }
    } messages;
    messages.part = folder / "movie.003";
    testing::RecordingProgress progress;
    testing::RecordingNotes notes;

    // The set was measured at 13 bytes before the shrink, so the sums differ and the mismatch text
    // is reported.
    EXPECT_EQ(VerifyPartSet(folder / "movie.001", progress, messages, notes).text, kPartsChecksumMismatchText);
    ASSERT_EQ(notes.notes.size(), 1u);
    // The note pairs the manifest's size 13 and CRC with the 10 bytes actually read, "one,two,th",
    // and their CRC.
    EXPECT_EQ(notes.notes[0], "Ожидалось: размер 13, CRC-32 " + DigestHex(Crc32Digest(CrcOf(kWhole))) +
                                  "; получено: размер 10, CRC-32 " + DigestHex(Crc32Digest(CrcOf("one,two,th"))));
}

}  // namespace
}  // namespace skarvel
