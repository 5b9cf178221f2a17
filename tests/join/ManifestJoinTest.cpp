// SPDX-License-Identifier: GPL-3.0-or-later
// The manifest between a split and a join: written without its CRC-32 before the first
// part's bytes and finished after the last part, checked by the join before it writes and
// after.

#include <gtest/gtest.h>

#include <filesystem>

#include "base/Errors.h"
#include "join/JoinCommand.h"
#include "join/JoinEngine.h"
#include "set/PartSet.h"
#include "set/Manifest.h"
#include "checksum/Crc32.h"
#include "split/SplitEngine.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/JoinRecorders.h"
#include "tests/support/TempFolder.h"

namespace skarvel {
namespace {

using testing::Exists;
using testing::PatternBytes;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// Sums the whole string in one call, starting from the empty-input value, so the expected digests
// match what the split writes into the manifest.
std::uint32_t CrcOf(const std::string& bytes) { return Crc32(kCrc32OfNothing, bytes.data(), bytes.size()); }

// Each test gets its own temporary folder; the split notes and the join's notes are recorded apart
// so that each can be checked on its own.
class ManifestJoinTest : public ::testing::Test {
protected:
    SplitOutcome SplitInto(const std::string& source, std::int64_t partSize, Manifest manifest = Manifest::Write) {
        SplitFrontEnd frontEnd{progress, messages, replace, splitNotes};
        return Split(folder / source, PartBytes{partSize}, frontEnd, manifest);
    }

    // The scripted front end outlives each call, so its notes and answers carry from one join to
    // the next within a test.
    JoinResult JoinFrom(const std::string& firstPart, const std::string& joined) {
        JoinFrontEnd frontEnd = scripted.FrontEnd();
        return testing::JoinSet(folder / firstPart, folder / joined, frontEnd);
    }

    // Durability is no part of these tests: the flushes are skipped, so that a loaded machine's
    // syncfs does not set their pace (FaultCasesTest checks the flushes).
    testing::UnflushedSystemCalls unflushed;
    // Declared before the folder and destroyed after it, so the flushes stay skipped while every
    // file of a test is made and removed.
    ScopedSystemCalls unflushedScope{unflushed};
    TempFolder folder;
    testing::RecordingProgress progress;
    testing::CountingMessages messages;
    testing::ScriptedConfirmation replace;
    testing::RecordingNotes splitNotes;
    testing::ScriptedJoinFrontEnd scripted;
};

TEST_F(ManifestJoinTest, TheSplitWritesTheSourcesNameSizeAndSumAfterItsParts) {
    const std::string content = PatternBytes(250000);
    WriteFile(folder / "movie.avi", content);
    // 250000 bytes at 100000 per part gives three parts of 100000, 100000 and 50000 bytes.
    EXPECT_EQ(SplitInto("movie.avi", 100000), SplitOutcome::Done);
    // The manifest's lines end in CR LF, and crc32 is the sum of the whole source.
    EXPECT_EQ(ReadFile(folder / "movie.crc"),
              "filename=movie.avi\r\nsize=250000\r\ncrc32=" + DigestHex(Crc32Digest(CrcOf(content))) + "\r\n");
    EXPECT_EQ(ReadFile(folder / "movie.001"), content.substr(0, 100000));  // the parts as ever
    EXPECT_EQ(JoinFrom("movie.001", "movie.bin").outcome, JoinOutcome::Done);
    EXPECT_EQ(ReadFile(folder / "movie.bin"), content);
}

TEST_F(ManifestJoinTest, LeftoversOfAnEarlierSplitAreNotJoinedAndAreNamed) {
    const std::string content = PatternBytes(5000);
    WriteFile(folder / "movie.avi", content);
    // 5000 bytes at 2000 per part gives movie.001 to movie.003 (2000, 2000, 1000), so movie.004
    // and movie.005 lie past the set's end.
    SplitInto("movie.avi", 2000);  // three parts
    // Left by a split that did not clean up after itself, or copied in with another set.
    WriteFile(folder / "movie.004", "old");
    WriteFile(folder / "movie.005", "old");
    // The join still succeeds with exactly the source's bytes: the "old" files are left out and
    // only named, together in one note.
    EXPECT_EQ(JoinFrom("movie.001", "joined.avi").outcome, JoinOutcome::Done);
    EXPECT_EQ(ReadFile(folder / "joined.avi"), content);
    EXPECT_EQ(scripted.notes.notes, std::vector<std::string>{"Части после конца набора не соединены: movie.004, movie.005"});
}

TEST_F(ManifestJoinTest, AMissingPartIsNamedAndNothingIsWritten) {
    WriteFile(folder / "movie.avi", PatternBytes(5000));
    SplitInto("movie.avi", 2000);
    std::filesystem::remove(folder / "movie.002");
    // Each call is a fresh join, and the missing part is found before any output is created, so
    // joined.avi never exists.
    EXPECT_EQ(JoinFrom("movie.001", "joined.avi").part, "movie.002");
    EXPECT_EQ(JoinFrom("movie.001", "joined.avi").outcome, JoinOutcome::PartMissing);
    EXPECT_FALSE(Exists(folder / "joined.avi"));
}

TEST_F(ManifestJoinTest, ACorruptedByteIsCaughtAtTheEndAndTheFileIsKept) {
    const std::string content = PatternBytes(300000);
    WriteFile(folder / "movie.avi", content);
    SplitInto("movie.avi", 100000);
    std::string part = ReadFile(folder / "movie.002");
    // Offset 12345 in the second 100000-byte part is byte 112345 of the joined file; the size
    // stays 300000 and only the CRC differs.
    part[12345] ^= 0x01;
    WriteFile(folder / "movie.002", part);
    EXPECT_EQ(JoinFrom("movie.001", "joined.avi").outcome, JoinOutcome::ChecksumMismatch);
    // The mismatch is found after writing, and the full-size file is kept rather than removed.
    EXPECT_EQ(ReadFile(folder / "joined.avi").size(), content.size());
    ASSERT_EQ(scripted.notes.notes.size(), 1u);
    // The "received" sum is taken over the joined bytes with the damaged part in its place.
    const std::string corrupted = content.substr(0, 100000) + part + content.substr(200000);
    EXPECT_EQ(scripted.notes.notes[0], "Ожидалось: размер 300000, CRC-32 " + DigestHex(Crc32Digest(CrcOf(content))) +
                                           "; получено: размер 300000, CRC-32 " + DigestHex(Crc32Digest(CrcOf(corrupted))));
}

TEST_F(ManifestJoinTest, AnEarlierManifestIsReplacedBeforeThePartsSoAFailedSplitLeavesAnUnfinishedOne) {
    WriteFile(folder / "movie.avi", PatternBytes(300000));
    WriteFile(folder / "movie.crc", "filename=movie.avi\r\nsize=1\r\ncrc32=00000000\r\n");
    testing::UnflushedSystemCalls calls;
    // Only 150000 bytes of space means the second 100000-byte part cannot be written, so the split
    // fails partway.
    calls.diskSpace = 150000;
    {
        ScopedSystemCalls scope(calls);
        EXPECT_THROW(SplitInto("movie.avi", 100000), EWriteError);
    }
    // The earlier size=1 manifest is gone; what is left has name and size but no crc32 line, and
    // the join reads that as a split that never finished.
    EXPECT_EQ(ReadFile(folder / "movie.crc"), "filename=movie.avi\r\nsize=300000\r\n");
    const JoinResult refused = JoinFrom("movie.001", "movie.bin");
    EXPECT_EQ(refused.outcome, JoinOutcome::SplitUnfinished);
    EXPECT_EQ(JoinReport(refused, "").text, "Разрезка файла movie.avi не была завершена: набор частей неполный!");
    // Left out on request, an earlier one still goes.
    WriteFile(folder / "movie.crc", "stale");
    EXPECT_EQ(SplitInto("movie.avi", 100000, Manifest::LeaveOut), SplitOutcome::Done);
    EXPECT_FALSE(Exists(folder / "movie.crc"));
}

TEST_F(ManifestJoinTest, AManifestNameThatIsTheSourceIsNotWritten) {
    WriteFile(folder / "movie.crc", "a source that happens to end in crc");
    // The manifest's name here equals the source's own, so the split writes its four
    // 10-byte-or-less parts and skips the manifest with a note.
    EXPECT_EQ(SplitInto("movie.crc", 10), SplitOutcome::Done);
    EXPECT_EQ(ReadFile(folder / "movie.crc"), "a source that happens to end in crc");
    EXPECT_EQ(splitNotes.notes, std::vector<std::string>{
                                    "Файл контрольной суммы movie.crc не записан: это имя исходного файла или одной из частей"});
}

TEST_F(ManifestJoinTest, TheJoinedFileMayNotTakeThePlaceOfTheManifest) {
    WriteFile(folder / "movie.avi", "abc");
    // "abc" at 2 bytes per part gives movie.001 "ab" and movie.002 "c", plus movie.crc.
    SplitInto("movie.avi", 2);
    // The manifest counts as a member of the set, so the join refuses it as a target.
    EXPECT_EQ(JoinFrom("movie.001", "movie.crc").outcome, JoinOutcome::JoinedNameIsAPart);
    EXPECT_NE(ReadFile(folder / "movie.crc"), "abc");
}

TEST_F(ManifestJoinTest, WithoutAnExtensionTheJoinTakesTheRecordedNameOnlyWhenItIsAPlainName) {
    WriteFile(folder / "disk.iso", "iso image");
    SplitInto("disk.iso", 4);
    struct Case {
        std::string recorded;
        std::string joined;
    };
    // A plain name is used as it is, a Windows path gives only its last component, and a path with
    // "..", a bare ".." or an empty name fall back to disk.avi.
    for (const Case& c : {Case{"disk.iso", "disk.iso"}, Case{R"(C:\images\other.iso)", "other.iso"},
                          Case{"../../etc/passwd", "disk.avi"}, Case{"..", "disk.avi"}, Case{"", "disk.avi"}}) {
        SCOPED_TRACE(c.recorded);
        // Removed so that the case joining into disk.iso does not find its target already there.
        std::filesystem::remove(folder / "disk.iso");
        // As a Windows tool writes it: filename= alone.
        WriteFile(folder / "disk.crc", "filename=" + c.recorded + "\r\nsize=9\r\ncrc32=" +
                                           DigestHex(Crc32Digest(CrcOf("iso image"))) + "\r\n");
        JoinFrontEnd frontEnd = scripted.FrontEnd();
        // No joined name is given, so the command takes it from the manifest or falls back.
        const Report report = RunJoinCommand({folder / "disk.001", {}, ""}, frontEnd);
        EXPECT_EQ(report.kind, ReportKind::Done) << report.text;
        EXPECT_EQ(ReadFile(folder / c.joined), "iso image");
        // Each case removes its output so that the next one starts without it.
        std::filesystem::remove(folder / c.joined);
    }
}

TEST_F(ManifestJoinTest, SeveralDisksCheckAtTheEndWithTheManifestFromTheLastDisk) {
    // E and F stand for two disks, and out is the separate folder the joined file is written to.
    for (const char* disk : {"E", "F", "out"}) std::filesystem::create_directory(folder / disk);
    const std::string content = "one,two,three";
    WriteFile(folder / "E/movie.001", "one,");
    WriteFile(folder / "E/movie.002", "two,");
    WriteFile(folder / "F/movie.003", "three");
    WriteFile(folder / "F/movie.crc", ManifestText({"movie.avi", 13, Crc32Digest(CrcOf(content))}));
    scripted.options.separateFolder = true;
    scripted.options.severalDisks = true;
    scripted.options.partTotals = {3};
    // One folder answer per disk prompt, in order; a join uses them up, so they are set again
    // before each run.
    scripted.prompt.answers = {folder / "E/", folder / "F"};
    JoinFrontEnd frontEnd = scripted.FrontEnd();
    EXPECT_EQ(testing::JoinSet(folder / "E/movie.001", folder / "E/movie.avi", frontEnd, folder / "out/").outcome, JoinOutcome::Done);

    // F's manifest now differs by one bit of the CRC; the bytes joined are still right, so only
    // the final check with this manifest can fail.
    WriteFile(folder / "F/movie.crc", ManifestText({"movie.avi", 13, Crc32Digest(CrcOf(content) ^ 1)}));
    scripted.prompt.answers = {folder / "E/", folder / "F"};
    // The first run's out/movie.avi exists, so replacing it must be answered yes.
    scripted.replaceJoined.answers = {true};
    EXPECT_EQ(testing::JoinSet(folder / "E/movie.001", folder / "E/movie.avi", frontEnd, folder / "out/").outcome,
              JoinOutcome::ChecksumMismatch);
    // The file is kept, and its content is right, which shows the mismatch came from the manifest
    // alone.
    EXPECT_EQ(ReadFile(folder / "out/movie.avi"), content);
}

TEST_F(ManifestJoinTest, SeveralDisksWithTooSmallAPartTotalSayTheFileIsShort) {
    for (const char* disk : {"E", "out"}) std::filesystem::create_directory(folder / disk);
    WriteFile(folder / "E/movie.001", "one,");
    WriteFile(folder / "E/movie.002", "two,");
    WriteFile(folder / "E/movie.crc", ManifestText({"movie.avi", 13, Crc32Digest(CrcOf("one,two,three"))}));
    scripted.options.separateFolder = true;
    scripted.options.severalDisks = true;
    // Only two of the three parts are joined: 8 bytes against the manifest's 13.
    scripted.options.partTotals = {2};
    scripted.prompt.answers = {folder / "E/"};
    JoinFrontEnd frontEnd = scripted.FrontEnd();
    const JoinResult joined = testing::JoinSet(folder / "E/movie.001", folder / "E/movie.avi", frontEnd, folder / "out/");
    // A short file is reported as short, not as a checksum mismatch.
    EXPECT_EQ(joined.outcome, JoinOutcome::JoinedFileShort);
    EXPECT_EQ(JoinReport(joined, "").text,
              "Собранный файл короче, чем указано в файле контрольной суммы: соединены не все части!");
    EXPECT_EQ(ReadFile(folder / "out/movie.avi"), "one,two,");
}

// Both disks carry a manifest that differs from the other, to show which one the join checks
// against.
TEST_F(ManifestJoinTest, SeveralDisksTakeTheFirstDisksManifestAndCheckOnlyAtTheEnd) {
    for (const char* disk : {"E", "F", "out"}) std::filesystem::create_directory(folder / disk);
    const std::string content = "one,two,three";
    WriteFile(folder / "E/movie.001", "one,");
    WriteFile(folder / "E/movie.002", "two,");
    WriteFile(folder / "F/movie.003", "three");
    // Beside the first part lies only a part of the set; the last disk's manifest is wrong.
    WriteFile(folder / "E/movie.crc", ManifestText({"movie.avi", 13, Crc32Digest(CrcOf(content))}));
    WriteFile(folder / "F/movie.crc", ManifestText({"movie.avi", 13, Crc32Digest(CrcOf(content) ^ 1)}));
    scripted.options.separateFolder = true;
    scripted.options.severalDisks = true;
    scripted.options.partTotals = {3};
    // Sets the prompt answers again on each call, since a join uses them up.
    const auto joinFromTwoDisks = [&] {
        scripted.prompt.answers = {folder / "E/", folder / "F"};
        JoinFrontEnd frontEnd = scripted.FrontEnd();
        return testing::JoinSet(folder / "E/movie.001", folder / "E/movie.avi", frontEnd, folder / "out/");
    };
    const JoinResult joined = joinFromTwoDisks();
    EXPECT_EQ(joined.outcome, JoinOutcome::Done) << joined.part;
    EXPECT_EQ(ReadFile(folder / "out/movie.avi"), content);
    // F's differing manifest raises no note: the first disk's manifest is the one checked.
    EXPECT_TRUE(scripted.notes.notes.empty());

    // Now the first disk's manifest is wrong, and the same bytes fail the check.
    WriteFile(folder / "E/movie.crc", ManifestText({"movie.avi", 13, Crc32Digest(CrcOf(content) ^ 2)}));
    scripted.replaceJoined.answers = {true};
    EXPECT_EQ(joinFromTwoDisks().outcome, JoinOutcome::ChecksumMismatch);
    EXPECT_EQ(ReadFile(folder / "out/movie.avi"), content);
}

}  // namespace
}  // namespace skarvel
