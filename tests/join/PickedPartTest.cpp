// SPDX-License-Identifier: GPL-3.0-or-later
// The name a join gives its file, and what the window fills in once a first part is picked,
// from the set that part belongs to.

#include <gtest/gtest.h>

#include <filesystem>

#include "checksum/Crc32.h"
#include "join/JoinCommand.h"
#include "set/Manifest.h"
#include "tests/support/JoinRecorders.h"
#include "tests/support/TempFolder.h"

namespace skarvel {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

std::uint32_t CrcOf(const std::string& bytes) { return Crc32(kCrc32OfNothing, bytes.data(), bytes.size()); }

TEST(DefaultsForPickedPart, TakeTheExtensionAndThePartCountFromTheSet) {
    const struct {
        const char* name;
        const char* part;
        std::int64_t partSize;
        std::optional<std::string> manifestName;  // beside the part, as that tool names it
        std::string recorded;
        std::int64_t recordedSize;
        std::optional<std::string> extension;
        std::optional<int> partCount;
    } rows[] = {
        {"NameExtNumber", "arch.7z.001", 10, std::nullopt, "", 0, "7z", std::nullopt},
        {"PlainPartStaysAsItIs", "movie.001", 10, std::nullopt, "", 0, std::nullopt, std::nullopt},
        {"LeadingPointIsNoExtension", ".m.001", 10, std::nullopt, "", 0, std::nullopt, std::nullopt},
        {"RecordedNameWins", "movie.001", 10, "movie.crc", "Фильм.MKV", 25, "MKV", 3},
        {"KrusadersManifest", "song.flac.001", 10, "song.flac.crc", "song.flac", 20, "flac", 2},
        {"RecordedNameWithoutExtension", "dump.001", 10, "dump.crc", "dump", 11, "", 2},
        {"EmptySet", "empty.001", 0, "empty.crc", "empty.bin", 0, "bin", 1},
        {"UnusableRecordedNameFallsBackToTheParts", "arch.7z.001", 10, "arch.7z.crc", "../x.avi", 10, "7z", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        testing::WriteSparseFile(folder / row.part, static_cast<std::uintmax_t>(row.partSize));
        if (row.manifestName) {
            WriteFile(folder / *row.manifestName, ManifestText({row.recorded, row.recordedSize, Crc32Digest(0)}));
        }
        const PickedPartDefaults defaults = DefaultsForPickedPart(folder / row.part);
        EXPECT_EQ(defaults.extension, row.extension);
        EXPECT_EQ(defaults.partCount, row.partCount);
    }
}

// Cut into a count of parts, a set's last part holds the rest and is larger than the first:
// counted from the parts that are there, not from the sizes.
TEST(DefaultsForPickedPart, CountTheSetsPartsWhereTheyAreThere) {
    TempFolder folder;
    WriteFile(folder / "ten.001", "012");
    WriteFile(folder / "ten.002", "345");
    WriteFile(folder / "ten.003", "6789");
    WriteFile(folder / "ten.crc", ManifestText({"ten.bin", 10, Crc32Digest(CrcOf("0123456789"))}));
    EXPECT_EQ(DefaultsForPickedPart(folder / "ten.001").partCount, 3);
    std::filesystem::remove(folder / "ten.003");  // on the next disk: the sizes tell
    EXPECT_EQ(DefaultsForPickedPart(folder / "ten.001").partCount, 4);
}

// A set's manifest or recovery file picked as the first part is refused by join and verify,
// naming the part to pick; nothing is written, and the window fills in nothing from it.
TEST(SetFiles, AreNoPartAndNameTheFirstPart) {
    TempFolder folder;
    WriteFile(folder / "film.001", "one,");
    WriteFile(folder / "film.crc", ManifestText({"film.avi", 4, Crc32Digest(CrcOf("one,"))}));
    WriteFile(folder / "film.par2", "PAR2");
    WriteFile(folder / "film.vol00+01.par2", "PAR2");
    WriteFile(folder / "arch.7z.PAR2", "PAR2");
    const struct {
        const char* picked;
        const char* firstPart;
    } rows[] = {{"film.crc", "film.001"}, {"film.par2", "film.001"}, {"film.vol00+01.par2", "film.001"},
                {"arch.7z.PAR2", "arch.7z.001"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.picked);
        testing::ScriptedJoinFrontEnd scripted;
        scripted.options.severalDisks = true;
        JoinFrontEnd frontEnd = scripted.FrontEnd();
        const Report report = RunJoinCommand({folder / row.picked, {}, ""}, frontEnd);
        EXPECT_EQ(report.kind, ReportKind::Warning);
        EXPECT_EQ(report.text, std::string("Это не часть файла, а файл контрольной суммы или восстановления набора. "
                                           "Выберите первую часть: ") + row.firstPart + "!");
        const PickedPartDefaults defaults = DefaultsForPickedPart(folder / row.picked);
        EXPECT_EQ(defaults.extension, std::nullopt);
        EXPECT_EQ(defaults.partCount, std::nullopt);
    }
    EXPECT_FALSE(testing::Exists(folder / "film.avi"));
}

// The window's box holds the recorded name's extension once the part is picked; another
// extension chosen there replaces it.
TEST(RunJoinCommand, TheWindowsExtensionReplacesTheRecordedOne) {
    TempFolder folder;
    WriteFile(folder / "movie.001", "film");
    WriteFile(folder / "movie.crc", ManifestText({"Фильм.mkv", 4, Crc32Digest(CrcOf("film"))}));
    for (const auto& [extension, joined] : {std::pair{"mkv", "Фильм.mkv"}, {"avi", "Фильм.avi"}, {"", "Фильм"}}) {
        SCOPED_TRACE(joined);
        testing::ScriptedJoinFrontEnd scripted;
        JoinFrontEnd frontEnd = scripted.FrontEnd();
        const Report report = RunJoinCommand({folder / "movie.001", {extension, true}, ""}, frontEnd);
        EXPECT_EQ(report.kind, ReportKind::Done) << report.text;
        EXPECT_EQ(report.text, "Операция по соединению файлов выполнена!");
        EXPECT_EQ(report.commandLineText, "Операция по соединению файлов выполнена! Собранный файл: " + (folder / joined));
        EXPECT_EQ(ReadFile(folder / joined), "film");
    }
}

}  // namespace
}  // namespace skarvel
