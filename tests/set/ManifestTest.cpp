// SPDX-License-Identifier: GPL-3.0-or-later
#include "set/Manifest.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace skarvel {

// Beside the type, where GoogleTest looks for it.
void PrintTo(const PartSetManifest& manifest, std::ostream* out) {
    *out << "{\"" << manifest.fileName << "\", " << manifest.size << ", "
         << (manifest.digest ? DigestHex(*manifest.digest) : "unfinished") << "}";
}

namespace {

using namespace std::string_literals;

// The largest value a size can hold. `LargestSize` reads it back from text, and `SizeTooLarge`
// rejects one more than it, so the size is parsed without wrapping.
constexpr std::int64_t kMaxSize = std::numeric_limits<std::int64_t>::max();

// One parse case. `name` becomes the test's suffix through the lambda at the end of the
// instantiation, `text` goes to `ParseManifest`, and an empty `expected` means the text must be
// refused.
struct ParseRow {
    const char* name;
    std::string text;
    std::optional<PartSetManifest> expected;
};

// GoogleTest finds this overload by argument lookup in the row's namespace; a failing row is shown
// by its name only, not by its raw text with control bytes.
void PrintTo(const ParseRow& row, std::ostream* out) { *out << row.name; }

class ParseManifestTest : public ::testing::TestWithParam<ParseRow> {};

// The whole optional is compared, so a row passes only when usability and every field (name, size,
// digest or its absence) all match.
TEST_P(ParseManifestTest, ReadsWhatEachWriterMayWrite) {
    EXPECT_EQ(ParseManifest(GetParam().text), GetParam().expected);
}

// What every well-formed movie.avi row must give: the hex text 0A1B2C3D, in either case, is the
// digest 0x0A1B2C3D.
const PartSetManifest kMovie{"movie.avi", 1234567890, Crc32Digest(0x0A1B2C3D)};
constexpr std::nullopt_t kUnusable = std::nullopt;

// The rows fix the reader's rules. Lines end in CRLF, LF or nothing, and a leading byte order mark
// is skipped. Keys match in any case and unknown or bare lines are skipped. Size is plain decimal
// up to kMaxSize, leading zeros allowed, no sign or unit. crc32 is one to eight hex digits with no
// prefix. A missing size, an empty text or a repeated key is unusable, while a missing crc32 gives
// a manifest with no digest. filenameutf8 wins in either order, and blanks after a name's equals
// sign are kept only when none stand before it.
INSTANTIATE_TEST_SUITE_P(
    Rows, ParseManifestTest,
    ::testing::Values(
        ParseRow{"Crlf", "filename=movie.avi\r\nsize=1234567890\r\ncrc32=0A1B2C3D\r\n", kMovie},
        ParseRow{"Lf", "filename=movie.avi\nsize=1234567890\ncrc32=0A1B2C3D\n", kMovie},
        ParseRow{"NoFinalLineEnd", "filename=movie.avi\nsize=1234567890\ncrc32=0A1B2C3D", kMovie},
        ParseRow{"ByteOrderMark", "\xEF\xBB\xBF" "filename=movie.avi\r\nsize=1234567890\r\ncrc32=0A1B2C3D\r\n", kMovie},
        ParseRow{"KeysInAnyCase", "FileName=movie.avi\r\nSIZE=1234567890\r\nCrC32=0A1B2C3D\r\n", kMovie},
        ParseRow{"LowerCaseHex", "filename=movie.avi\r\nsize=1234567890\r\ncrc32=0a1b2c3d\r\n", kMovie},
        ParseRow{"ShortHex", "size=5\r\ncrc32=ff\r\n", PartSetManifest{"", 5, Crc32Digest(0xFF)}},
        ParseRow{"OtherOrder", "crc32=0A1B2C3D\r\nsize=1234567890\r\nfilename=movie.avi\r\n", kMovie},
        ParseRow{"UnknownBlankAndBareLines",
                 "[part set]\r\n\r\nfilename=movie.avi\r\nparts=3\r\nsize=1234567890\r\n; note\r\ncrc32=0A1B2C3D\r\n", kMovie},
        ParseRow{"BlanksAroundKeysAndNumbers", "filename=movie.avi\r\n size = 1234567890 \r\n\tcrc32\t=\t0A1B2C3D\r\n", kMovie},
        ParseRow{"NameKeptByteForByte", "filename= my movie.avi \r\nsize=1\r\ncrc32=1\r\n", PartSetManifest{" my movie.avi ", 1, Crc32Digest(1)}},
        ParseRow{"BlanksAroundTheNamesEquals", "filename = movie.avi \r\nsize=1\r\ncrc32=1\r\n", PartSetManifest{"movie.avi", 1, Crc32Digest(1)}},
        ParseRow{"ATabBeforeTheNamesEquals", "FILENAME\t=\t movie.avi\r\nsize=1\r\ncrc32=1\r\n", PartSetManifest{"movie.avi", 1, Crc32Digest(1)}},
        ParseRow{"NameHoldsEquals", "filename=a=b.avi\r\nsize=1\r\ncrc32=1\r\n", PartSetManifest{"a=b.avi", 1, Crc32Digest(1)}},
        ParseRow{"Utf8NameAfter", "filename=kino.avi\r\nfilenameutf8=кино.avi\r\nsize=1\r\ncrc32=1\r\n", PartSetManifest{"кино.avi", 1, Crc32Digest(1)}},
        ParseRow{"Utf8NameBefore", "FILENAMEUTF8=кино.avi\r\nsize=1\r\nfilename=kino.avi\r\ncrc32=1\r\n", PartSetManifest{"кино.avi", 1, Crc32Digest(1)}},
        // Total Commander on a Russian system writes the name in its code page.
        ParseRow{"Windows1251Name",
                 "filename=\xD4\xE8\xEB\xFC\xEC \xB9" "1 \xB8\xA8 \xAB\xF5\xBB.avi\r\nsize=1\r\ncrc32=1\r\n",
                 PartSetManifest{"Фильм №1 ёЁ «х».avi", 1, Crc32Digest(1)}},
        ParseRow{"Utf8NameWinsOverWindows1251", "filename=\xEA\xE8\xED\xEE.avi\r\nfilenameutf8=кино.mkv\r\nsize=1\r\ncrc32=1\r\n",
                 PartSetManifest{"кино.mkv", 1, Crc32Digest(1)}},
        ParseRow{"NoName", "size=0\r\ncrc32=00000000\r\n", PartSetManifest{"", 0, Crc32Digest(0)}},
        ParseRow{"LargestSize", "size=9223372036854775807\r\ncrc32=FFFFFFFF\r\n", PartSetManifest{"", kMaxSize, Crc32Digest(0xFFFFFFFF)}},
        ParseRow{"LeadingZeros", "size=007\r\ncrc32=00000007\r\n", PartSetManifest{"", 7, Crc32Digest(7)}},
        ParseRow{"SizeTooLarge", "size=9223372036854775808\r\ncrc32=1\r\n", kUnusable},
        ParseRow{"NegativeSize", "size=-1\r\ncrc32=1\r\n", kUnusable},
        ParseRow{"PlusSize", "size=+1\r\ncrc32=1\r\n", kUnusable},
        ParseRow{"SizeWithUnit", "size=10 MB\r\ncrc32=1\r\n", kUnusable},
        ParseRow{"EmptySize", "size=\r\ncrc32=1\r\n", kUnusable},
        ParseRow{"NineHexDigits", "size=1\r\ncrc32=0A1B2C3D4\r\n", kUnusable},
        ParseRow{"HexPrefix", "size=1\r\ncrc32=0x1\r\n", kUnusable},
        ParseRow{"NotHex", "size=1\r\ncrc32=0A1B2C3G\r\n", kUnusable},
        ParseRow{"EmptyCrc", "size=1\r\ncrc32=\r\n", kUnusable},
        ParseRow{"MissingSize", "filename=movie.avi\r\ncrc32=0A1B2C3D\r\n", kUnusable},
        ParseRow{"MissingCrcIsUnfinished", "filename=movie.avi\r\nsize=1234567890\r\n",
                 PartSetManifest{"movie.avi", 1234567890, std::nullopt}},
        ParseRow{"SizeTwice", "size=1\r\nsize=1\r\ncrc32=1\r\n", kUnusable},
        ParseRow{"NameTwice", "filename=a\r\nfilename=b\r\nsize=1\r\ncrc32=1\r\n", kUnusable},
        ParseRow{"SizeWithoutEquals", "filename=movie.avi\r\nsize 1\r\ncrc32=1\r\n", kUnusable},
        ParseRow{"Empty", "", kUnusable},
        ParseRow{"NulInSize", "size=1\0"s "2\r\ncrc32=1\r\n", kUnusable}),
    [](const auto& info) { return std::string(info.param.name); });

// 2147483648 is one past the 32-bit signed range, so the size must be written from the full 64-bit
// value. Keys come out in lower case, in this order, each line ending in CRLF.
TEST(ManifestTextTest, WritesExactlyThreeCrlfLines) {
    EXPECT_EQ(ManifestText(PartSetManifest{"кино.avi", 2147483648, Crc32Digest(0x00C0FFEE)}),
              "filename=кино.avi\r\nsize=2147483648\r\ncrc32=00C0FFEE\r\n");
    // `DigestHex` always gives eight upper-case hex digits, zero-padded: 0 becomes "00000000".
    EXPECT_EQ(DigestHex(Crc32Digest(0xCBF43926)), "CBF43926");
    EXPECT_EQ(DigestHex(Crc32Digest(0)), "00000000");
}

// The finished text only adds a line, so a manifest is finished by writing at its end.
TEST(ManifestTextTest, AnUnfinishedManifestLacksOnlyItsLastLine) {
    // An empty digest drops only the crc32 line, so the text is the finished one cut before its
    // last line.
    EXPECT_EQ(ManifestText(PartSetManifest{"кино.avi", 2147483648, std::nullopt}), "filename=кино.avi\r\nsize=2147483648\r\n");
}

// A name that would add lines of its own goes in as no name at all.
TEST(ManifestTextTest, ANameWithALineBreakOrNulIsRecordedEmpty) {
    // The "s literals keep the embedded NUL inside the std::string. Unchecked, the first name
    // would add a filenameutf8 line, which the reader prefers over filename.
    for (const std::string& name : {"evil\nfilenameutf8=.bash_profile\nx.bin"s, "a\rb"s, "a\0b"s}) {
        EXPECT_EQ(ManifestText(PartSetManifest{name, 1, Crc32Digest(1)}), "filename=\r\nsize=1\r\ncrc32=00000001\r\n");
    }
}

TEST(ManifestTextTest, ReadsBackWhatItWrote) {
    for (const PartSetManifest& manifest : {kMovie, PartSetManifest{"фильм 1.mkv", kMaxSize, Crc32Digest(0xFFFFFFFF)},
                                            PartSetManifest{"", 0, Crc32Digest(0)}, PartSetManifest{"a", 5, std::nullopt}}) {
        // The cases cover a Cyrillic name, the largest size, an empty name with size zero and an
        // unfinished manifest, so each of these survives writing and reading unchanged.
        EXPECT_EQ(ParseManifest(ManifestText(manifest)), manifest);
    }
}

// A name that filename= cannot carry as it is goes also into Skarvel's own key, byte for byte,
// and comes back from it exactly; filename= keeps it for the other tools.
TEST(ManifestTextTest, ANameThatIsNoUtf8OrHoldsABackslashComesBackByteForByte) {
    // These are a lone byte 0xE9, the bytes 0xFF 0xFE, a backslash, and a literal % beside 0xE9.
    // The last checks that a written % is escaped and not taken as an escape.
    for (const std::string& name : {"caf\xe9.bin"s, "\xff\xfe.bin"s, "a\\b.bin"s, "100%\xe9 sure.bin"s}) {
        SCOPED_TRACE(name);
        // The fourth member is set to true here; with it, `ManifestText` writes a filenamebytes
        // line right after filename.
        const PartSetManifest manifest{name, 7, Crc32Digest(7), true};
        const std::string text = ManifestText(manifest);
        EXPECT_TRUE(text.starts_with("filename=" + name + "\r\nfilenamebytes=")) << text;
        EXPECT_EQ(ParseManifest(text), manifest);
        EXPECT_EQ(UsableFileName(name, true), name);
    }
    // filenamebytes writes a byte as % and two upper-case hex digits: 0xE9 becomes %E9 and the
    // backslash, 0x5C, becomes %5C, while other ASCII stays as it is.
    EXPECT_EQ(ManifestText({"caf\xe9.bin", 1, std::nullopt}), "filename=caf\xe9.bin\r\nfilenamebytes=caf%E9.bin\r\nsize=1\r\n");
    EXPECT_EQ(ManifestText({"a\\b.bin", 1, std::nullopt}), "filename=a\\b.bin\r\nfilenamebytes=a%5Cb.bin\r\nsize=1\r\n");
}

TEST(ParseManifestTest, SkarvelsOwnNameKeyWinsWhereItIsSoundAndKeepsTheGuards) {
    // A size line is appended so every text parses; the result is dereferenced unchecked, so each
    // text here must give a usable manifest.
    const auto nameOf = [](const std::string& text) { return ParseManifest(text + "size=1\r\n")->fileName; };
    // filenamebytes wins over both other keys, and %FF decodes to the byte 0xFF.
    EXPECT_EQ(nameOf("filename=x.bin\r\nfilenameutf8=y.bin\r\nfilenamebytes=z%FF.bin\r\n"), "z\xff.bin");
    // One that is no such text is left out: the other names stand.
    EXPECT_EQ(nameOf("filename=x.bin\r\nfilenamebytes=z%F.bin\r\n"), "x.bin");
    // "%F" lacks a digit and "a b" holds a raw blank; either makes filenamebytes ignored rather
    // than the whole manifest refused.
    EXPECT_EQ(nameOf("filename=x.bin\r\nfilenamebytes=a b\r\n"), "x.bin");
    // A Windows tool's name in its code page reads as before.
    EXPECT_EQ(nameOf("filename=\xEA\xE8\xED\xEE.avi\r\n"), "кино.avi");
    // The guards hold for a native name too: no folder, no hidden file.
    EXPECT_EQ(UsableFileName("../x.bin", true), std::nullopt);
    // With the second argument true, a backslash is no folder delimiter, yet the leading full
    // stops are still dropped: "..\x.bin" gives "\x.bin".
    EXPECT_EQ(UsableFileName("..\\x.bin", true), "\\x.bin");
}

// `recorded` is the name as the manifest holds it; `expected` is the name the joiner may create,
// or none when it must not create one.
struct UsableNameRow {
    const char* name;
    std::string recorded;
    std::optional<std::string> expected;
};

void PrintTo(const UsableNameRow& row, std::ostream* out) { *out << row.name; }

class UsableFileNameTest : public ::testing::TestWithParam<UsableNameRow> {};

TEST_P(UsableFileNameTest, KeepsOnlyANameInTheJoinersFolder) {
    // Only one argument is passed here, unlike the two-argument calls in the tests above.
    EXPECT_EQ(UsableFileName(GetParam().recorded), GetParam().expected);
}

// Everything up to the last backslash is dropped, and any forward slash refuses the name. A drive
// colon without a backslash stays. An empty name, ".", "..", only full stops, a trailing backslash
// and a NUL are refused. Leading full stops are stripped, so "..profile" gives "profile".
INSTANTIATE_TEST_SUITE_P(
    Rows, UsableFileNameTest,
    ::testing::Values(
        UsableNameRow{"Plain", "movie.avi", "movie.avi"},
        UsableNameRow{"Cyrillic", "кино.avi", "кино.avi"},
        UsableNameRow{"WindowsPath", "C:\\films\\movie.avi", "movie.avi"},
        UsableNameRow{"WindowsParents", "..\\..\\x", "x"},
        UsableNameRow{"DriveRelative", "D:movie.avi", "D:movie.avi"},
        UsableNameRow{"DotsInside", "a..b", "a..b"},
        UsableNameRow{"PosixParents", "../../etc/passwd", std::nullopt},
        UsableNameRow{"Slash", "a/b", std::nullopt},
        UsableNameRow{"AbsolutePosix", "/etc/passwd", std::nullopt},
        UsableNameRow{"SlashAfterBackslash", "C:\\films/movie.avi", std::nullopt},
        UsableNameRow{"Empty", "", std::nullopt},
        UsableNameRow{"Dot", ".", std::nullopt},
        UsableNameRow{"DotDot", "..", std::nullopt},
        UsableNameRow{"DotDotAfterBackslash", "films\\..", std::nullopt},
        UsableNameRow{"TrailingBackslash", "C:\\films\\", std::nullopt},
        UsableNameRow{"Nul", "movie\0.avi"s, std::nullopt},
        UsableNameRow{"HiddenLosesItsFullStop", ".bashrc", "bashrc"},
        UsableNameRow{"HiddenAfterBackslash", "C:\\home\\..profile", "profile"},
        UsableNameRow{"OnlyFullStops", "...", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace skarvel
