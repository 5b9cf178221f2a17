// SPDX-License-Identifier: GPL-3.0-or-later
#include "set/PartNames.h"

#include <gtest/gtest.h>

#include "text/PathComponents.h"

namespace skarvel {
namespace {

// `number` is 64-bit, matching the parameter `PartName` is called with; `expected` is the full
// path it must return.
struct PartNameRow {
    const char* name;
    const char* path;
    std::int64_t number;
    const char* expected;
};

void PrintTo(const PartNameRow& row, std::ostream* out) { *out << row.name; }

class PartNameTest : public ::testing::TestWithParam<PartNameRow> {};

TEST_P(PartNameTest, ReplacesOrAppendsTheExtension) {
    const PartNameRow& row = GetParam();
    // Only the last '/' separates folder from name, so the number replaces whatever follows the
    // final point of the last component.
    EXPECT_EQ(PartName(row.path, row.number), row.expected);
}

// Numbers are zero-padded to three digits, and longer ones are written whole, so 1000 gives
// ".1000". Backslash and colon are ordinary characters: in "/x/old.d\dump" the extension is
// "d\dump", giving "/x/old.001". A name that starts with a point is all extension, so ".profile"
// becomes ".001". A trailing point keeps one point.
INSTANTIATE_TEST_SUITE_P(
    Rows, PartNameTest,
    ::testing::Values(
        PartNameRow{"FirstPartOfAvi", "/films/movie.avi", 1, "/films/movie.001"},
        PartNameRow{"FourDigitNumber", "/films/movie.avi", 1000, "/films/movie.1000"},
        PartNameRow{"NextFromPart", "/films/movie.001", 2, "/films/movie.002"},
        PartNameRow{"LowerNumberFromPart", "/films/movie.003", 2, "/films/movie.002"},
        PartNameRow{"NoExtension", "/data/dump", 2, "/data/dump.002"},
        PartNameRow{"PointInFolder", "/old.data/dump", 1, "/old.data/dump.001"},
        PartNameRow{"PointInFolderToo", "/d.x/file", 1, "/d.x/file.001"},
        PartNameRow{"DoubleExtension", "archive.tar.gz", 1, "archive.tar.001"},
        PartNameRow{"TrailingPoint", "file.", 1, "file.001"},
        PartNameRow{"DotfileIsAllExtension", "/home/u/.profile", 1, "/home/u/.001"},
        PartNameRow{"BackslashIsOrdinary", R"(/x/a\b.c)", 1, R"(/x/a\b.001)"},
        PartNameRow{"BackslashBeforePoint", R"(/x/old.d\dump)", 1, R"(/x/old.001)"},
        PartNameRow{"ColonIsOrdinary", "D:movie.avi", 12, "D:movie.012"},
        PartNameRow{"LargestSplitNumber", "a.b", 65535, "a.65535"},
        PartNameRow{"Cyrillic", "/фильмы/кино.avi", 3, "/фильмы/кино.003"},
        PartNameRow{"Relative", "movie", 1, "movie.001"}),
    [](const auto& info) { return std::string(info.param.name); });

// The manifest follows the part names' rule with "crc" for the number.
TEST(ManifestName, IsThePartNameWithCrcForTheNumber) {
    // Each row covers a case of the part-name rule: a number already present, no extension, a
    // point only in the folder, a four-digit number, and a backslash after the point.
    const struct {
        const char* path;
        const char* expected;
    } rows[] = {
        {"/films/movie.avi", "/films/movie.crc"}, {"/films/movie.001", "/films/movie.crc"},
        {"dump", "dump.crc"},                     {"/old.data/dump", "/old.data/dump.crc"},
        {"D:movie.1000", "D:movie.crc"},          {R"(/x/old.d\dump)", R"(/x/old.crc)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        // Every expected name swaps whatever `PartName` would put as the number for "crc";
        // "D:movie.1000" shows that a number of any length goes.
        EXPECT_EQ(ManifestName(row.path), row.expected);
    }
}

struct ComponentRow {
    const char* name;
    const char* path;
    const char* folder;
    const char* fileName;
};

void PrintTo(const ComponentRow& row, std::ostream* out) { *out << row.name; }

class ComponentTest : public ::testing::TestWithParam<ComponentRow> {};

// The folder keeps its trailing '/', so the folder and the file name concatenate back to the path,
// and a path without '/' has an empty folder.
TEST_P(ComponentTest, SplitsAtTheLastDelimiter) {
    const ComponentRow& row = GetParam();
    EXPECT_EQ(FolderComponent(row.path), row.folder);
    EXPECT_EQ(FileNameComponent(row.path), row.fileName);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ComponentTest,
    ::testing::Values(ComponentRow{"Nested", "/media/cd/films/movie.002", "/media/cd/films/", "movie.002"},
                      ComponentRow{"Root", "/movie.001", "/", "movie.001"},
                      ComponentRow{"TrailingSlash", "/media/cd/", "/media/cd/", ""},
                      ComponentRow{"NoDelimiter", "movie.001", "", "movie.001"},
                      ComponentRow{"ColonIsOrdinary", "D:movie.001", "", "D:movie.001"},
                      ComponentRow{"BackslashIsOrdinary", R"(C:\films\movie.001)", "", R"(C:\films\movie.001)"},
                      ComponentRow{"Empty", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct JoinedRow {
    const char* name;
    const char* firstPart;
    const char* extension;
    const char* joined;
};

void PrintTo(const JoinedRow& row, std::ostream* out) { *out << row.name; }

class JoinedNameTest : public ::testing::TestWithParam<JoinedRow> {};

// The last three characters are dropped and the extension is appended: "movie.1000" leaves
// "movie.1" and gives "movie.1avi". When the remaining name already ends in a point and this
// extension, in any case, the whole ".001" goes instead.
TEST_P(JoinedNameTest, DropsExactlyThreeCharacters) {
    EXPECT_EQ(JoinedName(GetParam().firstPart, GetParam().extension), GetParam().joined);
}

// Characters, not bytes, are counted: "фильмы" drops three two-byte letters, six bytes. A name
// shorter than three becomes the bare extension. A leading point is no extension, so ".m" still
// gets ".m" added.
INSTANTIATE_TEST_SUITE_P(
    Rows, JoinedNameTest,
    ::testing::Values(JoinedRow{"Avi", "/films/movie.001", "avi", "/films/movie.avi"},
                      JoinedRow{"RootAvi", "/movie.001", "avi", "/movie.avi"},
                      JoinedRow{"LongExtension", "/movie.001", "mpeg", "/movie.mpeg"},
                      JoinedRow{"FourDigitNumber", "movie.1000", "avi", "movie.1avi"},
                      JoinedRow{"ThreeCharactersOnly", "001", "avi", "avi"},
                      JoinedRow{"ShorterThanThree", "a1", "zip", "zip"},
                      JoinedRow{"PosixPath", "/films/movie.001", "avi", "/films/movie.avi"},
                      // "ьмы" are three two-byte characters: none may be cut in half.
                      JoinedRow{"CyrillicTail", "/x/фильмы", "txt", "/x/филtxt"},
                      JoinedRow{"EmptyExtension", "/x/movie.001", "", "/x/movie."},
                      JoinedRow{"ExtensionNotAddedTwice", "/x/arch.7z.001", "7z", "/x/arch.7z"},
                      JoinedRow{"ExtensionNotAddedTwiceInAnyCase", "/x/ARCH.ZIP.001", "zip", "/x/ARCH.ZIP"},
                      JoinedRow{"OtherExtensionIsAdded", "/x/arch.7z.001", "avi", "/x/arch.7z.avi"},
                      JoinedRow{"ManyPoints", "a.b.c.001", "avi", "a.b.c.avi"},
                      JoinedRow{"LeadingPointIsNoExtension", "/x/.m.001", "m", "/x/.m.m"},
                      JoinedRow{"NameWithoutExtension", "/x/7z.001", "7z", "/x/7z.7z"}),
    [](const auto& info) { return std::string(info.param.name); });

struct MaskRow {
    const char* name;
    const char* firstPart;
    const char* mask;
};

void PrintTo(const MaskRow& row, std::ostream* out) { *out << row.name; }

class ListingMaskTest : public ::testing::TestWithParam<MaskRow> {};

TEST_P(ListingMaskTest, FileNameWithoutNumberAndAStar) {
    // Only the file-name component is used. Its last three characters are dropped and "*" is
    // appended, so "a.1" leaves nothing and gives "*".
    EXPECT_EQ(ListingMask(GetParam().firstPart), GetParam().mask);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ListingMaskTest,
    ::testing::Values(MaskRow{"Movie", "/d/x/movie.001", "movie.*"},
                      MaskRow{"FolderDoesNotCount", "/d/x/a.1", "*"},
                      MaskRow{"Cyrillic", "/d/кино.001", "кино.*"}),
    [](const auto& info) { return std::string(info.param.name); });

// What the join reads from the name of the part it starts with.
TEST(PartNumberOf, IsTheExtensionWhenItIsAllDigits) {
    // `lessNumber` is the path without its numeric extension. `nameWithExtension` is that same
    // name only when it has an extension of its own, not a leading or trailing point.
    const struct {
        const char* path;
        std::optional<int> number;
        const char* lessNumber;
        std::optional<std::string> nameWithExtension;
    } rows[] = {
        {"/x/movie.001", 1, "/x/movie", std::nullopt},
        {"/x/data.tar.000", 0, "/x/data.tar", "/x/data.tar"},
        {"/x/arch.7z.017", 17, "/x/arch.7z", "/x/arch.7z"},
        {"song.flac.1000", 1000, "song.flac", "song.flac"},
        {"/x/.m.001", 1, "/x/.m", std::nullopt},
        {"/x/a..001", 1, "/x/a.", std::nullopt},
        {"/x/movie.avi", std::nullopt, "/x/movie.avi", std::nullopt},
        {"/x/movie.01a", std::nullopt, "/x/movie.01a", std::nullopt},
        {"/x/movie.", std::nullopt, "/x/movie.", std::nullopt},
        {"/x.001/movie", std::nullopt, "/x.001/movie", std::nullopt},
        {"/x/movie.99999999999", std::nullopt, "/x/movie", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(PartNumberOf(row.path), row.number);
        EXPECT_EQ(NameLessNumber(row.path), row.lessNumber);
        EXPECT_EQ(NameWithExtensionOf(row.path), row.nameWithExtension);
    }
}

TEST(ManifestNameLessNumber, IsKrusadersAndTotalCommandersName) {
    // With a number, it is replaced by "crc"; without one, ".crc" is appended to the whole name,
    // so movie.avi gives movie.avi.crc, not movie.crc.
    EXPECT_EQ(ManifestNameLessNumber("/x/song.flac.001"), "/x/song.flac.crc");
    EXPECT_EQ(ManifestNameLessNumber("/x/movie.001"), "/x/movie.crc");
    EXPECT_EQ(ManifestNameLessNumber("/x/movie.avi"), "/x/movie.avi.crc");
}

// An extension exists only after a point in the last component that is neither its first nor its
// last character.
TEST(ExtensionText, LeavesOutALeadingPoint) {
    EXPECT_EQ(ExtensionText("/x/song.flac"), "flac");
    EXPECT_EQ(ExtensionText("Фильм.MKV"), "MKV");
    EXPECT_EQ(ExtensionText("/x/.profile"), std::nullopt);
    EXPECT_EQ(ExtensionText(".profile"), std::nullopt);
    EXPECT_EQ(ExtensionText("/x/dump"), std::nullopt);
    EXPECT_EQ(ExtensionText("/x/dump."), std::nullopt);
    EXPECT_EQ(ExtensionText("/a.b/dump"), std::nullopt);
}

// Zero-padded to at least three digits, and wider numbers are written in full.
TEST(PartNumberText, PadsToThreeDigitsAtLeast) {
    EXPECT_EQ(PartNumberText(1), "001");
    EXPECT_EQ(PartNumberText(12), "012");
    EXPECT_EQ(PartNumberText(999), "999");
    EXPECT_EQ(PartNumberText(1000), "1000");
    EXPECT_EQ(PartNumberText(65535), "65535");
}

// One '/' is added only when the folder lacks a trailing one, so a folder given either way joins
// the same.
TEST(JoinFolderAndName, AddsTheDelimiterOnlyWhenMissing) {
    EXPECT_EQ(JoinFolderAndName("/media/cd", "movie.002"), "/media/cd/movie.002");
    EXPECT_EQ(JoinFolderAndName("/media/cd/", "movie.002"), "/media/cd/movie.002");
}

}  // namespace
}  // namespace skarvel
