// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/JoinEngine.h"
#include "join/UnfinishedJoin.h"
#include "set/Manifest.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <filesystem>

#include "set/PartNames.h"
#include "base/Errors.h"
#include "checksum/Crc32.h"
#include "platform/FileStream.h"
#include "split/SplitEngine.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/JoinRecorders.h"
#include "tests/support/SlowTransfers.h"
#include "tests/support/TempFolder.h"

namespace skarvel {
namespace {

using testing::Exists;
using testing::PatternBytes;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// Each test builds a set of parts in its own temporary folder and joins it from its first part.
class JoinEngineTest : public ::testing::Test {
protected:
    // The joined name comes from JoinedName and the extension: for example a.001 with "avi" gives
    // a.avi in the same folder. An empty targetFolder means none was chosen. Only the outcome is
    // returned.
    JoinOutcome JoinA(const std::string& extension = "avi", const std::string& targetFolder = "") {
        JoinFrontEnd frontEnd = scripted.FrontEnd();
        return testing::JoinSet(folder / "a.001", JoinedName(folder / "a.001", extension), frontEnd, targetFolder).outcome;
    }

    // Durability is no part of these tests: the flushes are skipped, so that a loaded machine's
    // syncfs does not set their pace (FaultCasesTest checks the flushes).
    testing::UnflushedSystemCalls unflushed;
    // This member is declared after unflushed, so the scope is set up after it and removed before
    // it, and it stays in force for the whole test.
    ScopedSystemCalls unflushedScope{unflushed};
    TempFolder folder;
    // The scripted front end supplies the answers to questions and records progress, size texts,
    // message calls, questions and notes.
    testing::ScriptedJoinFrontEnd scripted;
};

TEST_F(JoinEngineTest, JoinsThePartsInOrderAndShowsTheSizeAfterEach) {
    WriteFile(folder / "a.001", "0123456789");
    WriteFile(folder / "a.002", "abcdefghij");
    WriteFile(folder / "a.003", "XYZ");
    EXPECT_EQ(JoinA(), JoinOutcome::Done);
    EXPECT_EQ(ReadFile(folder / "a.avi"), "0123456789abcdefghijXYZ");
    // After part k the bar stands on k + 1, so three parts give 2, 3 and 4.
    EXPECT_EQ(scripted.progress.positions, (std::vector<int>{2, 3, 4}));
    // Sizes are in kilobytes with a decimal comma and two places: 10 bytes give 0,01, 20 give
    // 0,02, and 23 (0.0225 Кб) also give 0,02.
    EXPECT_EQ(scripted.sizeIndicator.texts, (std::vector<std::string>{"0,01 Кб", "0,02 Кб", "0,02 Кб"}));
    // After each part; a slow device or checksum may let messages through more often.
    EXPECT_GE(scripted.messages.calls, 3);
}

TEST_F(JoinEngineTest, TheBarMovesInsideAPartAndStandsOnTheNextNumberAtItsEnd) {
    // Parts of 3 MiB: the copy's first transfer is smaller than a part.
    for (const char* part : {"a.001", "a.002", "a.003"}) testing::WriteSparseFile(folder / part, 3 << 20);
    testing::SlowTransfers slow;
    const ScopedSystemCalls calls(slow);
    testing::RecordingMoves moves;
    // This is the scripted front end with moves in the place of scripted.progress, so every
    // movement of the bar is recorded.
    JoinFrontEnd frontEnd{scripted.options, moves,           scripted.sizeIndicator,
                          scripted.messages, scripted.replaceJoined, scripted.notes, scripted.joinUnchecked};
    ASSERT_EQ(testing::JoinSet(folder / "a.001", folder / "a.avi", frontEnd).outcome, JoinOutcome::Done);
    // Whatever partway moves happen inside the parts, the positions checked at the parts' ends are
    // 2, 3 and 4.
    EXPECT_EQ(testing::CheckedPositions(moves.moves, 2), (std::vector<double>{2, 3, 4}));
}

TEST_F(JoinEngineTest, TheJoinGoesOnFromThePickedNumber) {
    WriteFile(folder / "data.tar.000", "0");
    WriteFile(folder / "data.tar.001", "1");
    WriteFile(folder / "data.tar.002", "2");
    JoinFrontEnd frontEnd = scripted.FrontEnd();
    // Numbering may start at 000. Picking it joins 000, 001 and 002, and nothing lies below it to
    // ask about.
    EXPECT_EQ(testing::JoinSet(folder / "data.tar.000", folder / "data.tar", frontEnd).outcome, JoinOutcome::Done);
    EXPECT_EQ(ReadFile(folder / "data.tar"), "012");
    // Positions count the parts joined, not their numbers, so they are again 2, 3 and 4.
    EXPECT_EQ(scripted.progress.positions, (std::vector<int>{2, 3, 4}));
    EXPECT_TRUE(scripted.startFromPartBelow.questions.empty());
}

// The question offers the lowest part of the unbroken run below the picked one: the set's
// first part, not merely the one just below.
TEST_F(JoinEngineTest, ThePartsBelowThePickedOneAreAskedAboutBeforeAnythingIsWritten) {
    WriteFile(folder / "movie.001", "1");
    WriteFile(folder / "movie.002", "2");
    WriteFile(folder / "movie.003", "3");
    // A null startFromPartBelow means there is nobody to ask.
    const auto joinFrom003 = [&](Confirmation* startFromPartBelow) {
        JoinFrontEnd frontEnd = scripted.FrontEnd();
        frontEnd.startFromPartBelow = startFromPartBelow;
        return testing::JoinSet(folder / "movie.003", folder / "movie.avi", frontEnd);
    };
    // Nobody to ask: refused, naming the part to start from.
    const JoinResult unasked = joinFrom003(nullptr);
    // The join is refused before anything is created. It names movie.001, the lowest part of the
    // unbroken run below movie.003.
    EXPECT_EQ(unasked.outcome, JoinOutcome::PartBelowUnasked);
    EXPECT_EQ(unasked.part, "movie.001");
    EXPECT_FALSE(Exists(folder / "movie.avi"));
    EXPECT_EQ(JoinReport(unasked, folder / "movie.avi").text,
              "Перед выбранной частью есть часть файла movie.001. Начать соединение с неё?");

    // Answering no joins from the picked part only.
    scripted.startFromPartBelow.answers = {false};
    EXPECT_EQ(joinFrom003(&scripted.startFromPartBelow).outcome, JoinOutcome::Done);
    EXPECT_EQ(ReadFile(folder / "movie.avi"), "3");
    EXPECT_EQ(scripted.startFromPartBelow.questions,
              std::vector<std::string>{"Перед выбранной частью есть часть файла movie.001. Начать соединение с неё?"});
    EXPECT_TRUE(scripted.notes.notes.empty()) << "no manifest, no check that did not apply";

    std::filesystem::remove(folder / "movie.avi");
    // Answering yes starts from movie.001 and joins all three parts.
    scripted.startFromPartBelow.answers = {true};
    EXPECT_EQ(joinFrom003(&scripted.startFromPartBelow).outcome, JoinOutcome::Done);
    EXPECT_EQ(ReadFile(folder / "movie.avi"), "123");
}

// With the manifest of the whole set: "Да" joins the whole set, checked; "Нет" joins from the
// picked part without the check, and a note says so; with no part below at all, the set's
// first part is missing.
TEST_F(JoinEngineTest, FromAMiddlePartOfASetWithItsManifest) {
    WriteFile(folder / "movie.001", "one,");
    WriteFile(folder / "movie.002", "two,");
    WriteFile(folder / "movie.003", "three");
    // The manifest names the source, its size 4 + 4 + 5 = 13, and the CRC-32 of the full text.
    WriteFile(folder / "movie.crc", ManifestText({"movie.avi", 13, Crc32Digest(Crc32(kCrc32OfNothing, "one,two,three", 13))}));
    // Each call resets the answers and notes and removes the joined file left by the previous
    // call.
    const auto joinFrom = [&](const char* picked, std::deque<bool> answers) {
        scripted.startFromPartBelow.answers = std::move(answers);
        scripted.notes.notes.clear();
        std::filesystem::remove(folder / "movie.avi");
        JoinFrontEnd frontEnd = scripted.FrontEnd();
        return testing::JoinSet(folder / picked, folder / "movie.avi", frontEnd);
    };
    // Yes from movie.003 joins the whole set and checks it against the manifest, so no note
    // appears.
    EXPECT_EQ(joinFrom("movie.003", {true}).outcome, JoinOutcome::Done);
    EXPECT_EQ(ReadFile(folder / "movie.avi"), "one,two,three");
    EXPECT_TRUE(scripted.notes.notes.empty());

    // No from movie.002 joins only "two,three", and the note says the manifest was not checked.
    EXPECT_EQ(joinFrom("movie.002", {false}).outcome, JoinOutcome::Done);
    EXPECT_EQ(ReadFile(folder / "movie.avi"), "two,three");
    EXPECT_EQ(scripted.notes.notes,
              std::vector<std::string>{"Соединение начато не с первой части набора: собранный файл — не весь исходный, файл контрольной суммы не проверялся"});

    // Once movie.001 is gone, movie.002 has no part below it, but the manifest covers a whole set.
    // The join reports movie.001 as missing without asking anything or creating the file.
    std::filesystem::remove(folder / "movie.001");
    const JoinResult missing = joinFrom("movie.002", {});
    EXPECT_EQ(missing.outcome, JoinOutcome::PartMissing);
    EXPECT_EQ(missing.part, "movie.001");
    EXPECT_FALSE(Exists(folder / "movie.avi"));
}

// The empty a.002 adds no bytes. The gap at a.004 ends the join, so a.005 is never read. The
// outcome is not checked here; only the content is.
TEST_F(JoinEngineTest, StopsAtTheFirstMissingNumberAndEmptyPartsAddNothing) {
    WriteFile(folder / "a.001", "one");
    WriteFile(folder / "a.002", "");
    WriteFile(folder / "a.003", "three");
    WriteFile(folder / "a.005", "five");
    JoinA();
    EXPECT_EQ(ReadFile(folder / "a.avi"), "onethree");
}

// Only a.002 exists, so opening the picked a.001 fails. The join throws before the joined file is
// created or the bar moves.
TEST_F(JoinEngineTest, AFirstPartThatVanishedIsTheOpenErrorAndCreatesNothing) {
    WriteFile(folder / "a.002", "2");
    EXPECT_THROW(JoinA(), EFOpenError);
    EXPECT_FALSE(Exists(folder / "a.avi"));
    EXPECT_TRUE(scripted.progress.positions.empty());
}

// A name beginning with a dot, an old modification time and read-only permission do not keep a
// part out of the join.
TEST_F(JoinEngineTest, OldHiddenAndReadOnlyPartsCountLikeAnyOther) {
    WriteFile(folder / ".b.001", "hidden,");
    WriteFile(folder / ".b.002", "dated 1975,");
    WriteFile(folder / ".b.003", "read-only");
    const utimbuf old{165000000, 165000000};  // March 1975
    ::utime((folder / ".b.002").c_str(), &old);
    std::filesystem::permissions(folder / ".b.003", std::filesystem::perms::owner_read);
    JoinFrontEnd frontEnd = scripted.FrontEnd();
    testing::JoinSet(folder / ".b.001", folder / ".b.avi", frontEnd);
    EXPECT_EQ(ReadFile(folder / ".b.avi"), "hidden,dated 1975,read-only");
}

// The first join is declined and a.avi keeps its text. The second call has no scripted answer left
// and replaces the file.
TEST_F(JoinEngineTest, AnExistingJoinedFileIsReplacedOnlyWhenTheUserSaysSo) {
    WriteFile(folder / "a.001", "new");
    WriteFile(folder / "a.avi", "keep me");
    scripted.replaceJoined.answers = {false};
    EXPECT_EQ(JoinA(), JoinOutcome::Declined);
    EXPECT_EQ(scripted.replaceJoined.questions, std::vector<std::string>{"Файл a.avi уже существует. Заменить?"});
    EXPECT_EQ(ReadFile(folder / "a.avi"), "keep me");
    EXPECT_EQ(JoinA(), JoinOutcome::Done);
    EXPECT_EQ(ReadFile(folder / "a.avi"), "new");
}

TEST_F(JoinEngineTest, AStopRemovesTheJoinedFileAndKeepsTheParts) {
    WriteFile(folder / "a.001", "one,");
    WriteFile(folder / "a.002", "two,");
    WriteFile(folder / "a.003", "three");
    // The message pump reports a stop after its first call. The joined file is removed, and the
    // parts stay as they were.
    scripted.messages.stopAfter = 1;
    EXPECT_EQ(JoinA(), JoinOutcome::Stopped);
    EXPECT_FALSE(Exists(folder / "a.avi"));
    EXPECT_EQ(ReadFile(folder / "a.002"), "two,");
}

TEST_F(JoinEngineTest, TheSeparateFolderOptionPutsTheFileThere) {
    WriteFile(folder / "a.001", "x");
    std::filesystem::create_directory(folder / "out");
    // With separateFolder set, the joined file goes into the target folder, given here with a
    // trailing slash.
    scripted.options.separateFolder = true;
    JoinA("avi", folder / "out/");
    EXPECT_EQ(ReadFile(folder / "out/a.avi"), "x");
    EXPECT_FALSE(Exists(folder / "a.avi"));
    // Without a folder ever chosen, the bare name lands in the current directory.
    testing::ScopedCurrentDirectory inside(folder / "out");
    WriteFile(folder / "a.001", "y");
    JoinA("mpeg", "");
    EXPECT_EQ(ReadFile(folder / "out/a.mpeg"), "y");
}

TEST_F(JoinEngineTest, AJoinedNameThatIsAPartIsRefusedBeforeAnythingIsTouched) {
    // Each part has its own pattern, so any part written over would show in the final check.
    const std::string parts[] = {PatternBytes(100, 1), PatternBytes(100, 2), PatternBytes(100, 3)};
    for (int k = 1; k <= 3; ++k) WriteFile(folder / ("a." + PartNumberText(k)), parts[k - 1]);
    // link.avi is a hard link to a.003, and out/a.avi is a symbolic link to a.002.
    std::filesystem::create_hard_link(folder / "a.003", folder / "link.avi");
    std::filesystem::create_directory(folder / "out");
    std::filesystem::create_symlink(folder / "a.002", folder / "out/a.avi");

    // Extension "001" makes the joined name a.001, the part the join starts from.
    EXPECT_EQ(JoinA("001"), JoinOutcome::JoinedNameIsAPart);  // the first part itself
    EXPECT_EQ(JoinA("002"), JoinOutcome::JoinedNameIsAPart);  // a later part
    JoinFrontEnd frontEnd = scripted.FrontEnd();
    // The hard link is refused because it is the same file as a part, even under another name.
    EXPECT_EQ(testing::JoinSet(folder / "a.001", folder / "link.avi", frontEnd).outcome, JoinOutcome::JoinedNameIsAPart);
    scripted.options.separateFolder = true;
    EXPECT_EQ(JoinA("avi", folder / "out/"), JoinOutcome::JoinedNameIsAPart);  // a link to a part
    // The separate folder is the parts' own folder, so "001" again names the first part.
    EXPECT_EQ(JoinA("001", folder.Path().string() + "/"), JoinOutcome::JoinedNameIsAPart);  // the parts' folder

    // Every part keeps its bytes and no progress was shown, so each refusal came before any
    // copying.
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(ReadFile(folder / ("a." + PartNumberText(k))), parts[k - 1]);
    EXPECT_TRUE(scripted.progress.positions.empty());
}

TEST_F(JoinEngineTest, TheNameTheJoinWouldLookForNextIsRefusedToo) {
    WriteFile(folder / "a.001", "one");
    WriteFile(folder / "a.002", "two");
    // a.003 is the name the join would try after a.002. Writing there could make the join read its
    // own output, so it is refused and not created.
    EXPECT_EQ(JoinA("003"), JoinOutcome::JoinedNameIsAPart);
    EXPECT_FALSE(Exists(folder / "a.003"));
    // a.004 lies past the gap and is never looked at, so it can take the joined file.
    EXPECT_EQ(JoinA("004"), JoinOutcome::Done);  // a name after the gap is never read
    EXPECT_EQ(ReadFile(folder / "a.004"), "onetwo");
}

// A dangling link is not treated as the end of the run. The open error is thrown, and the joined
// file keeps the part already copied.
TEST_F(JoinEngineTest, APartWhoseLinkLeadsNowhereIsReportedNotSkipped) {
    WriteFile(folder / "a.001", "one");
    std::filesystem::create_symlink(folder / "gone", folder / "a.002");
    WriteFile(folder / "a.003", "three");
    EXPECT_THROW(JoinA(), EFOpenError);
    EXPECT_EQ(ReadFile(folder / "a.avi"), "one");
}

TEST_F(JoinEngineTest, APartThatCannotBeOpenedEndsTheJoinKeepingWhatWasJoined) {
    WriteFile(folder / "a.001", "first");
    WriteFile(folder / "a.002", "second");
    // With one open of the first part before the join, one of the folder for the note, and one of
    // a.001 for the copy, the fourth open is a.002.
    testing::UnflushedSystemCalls calls;
    // The first part is looked at once before the join, the folder once for the note.
    calls.failOpenForReadingNumber = 4;
    ScopedSystemCalls scope(calls);
    try {
        JoinA();
        FAIL() << "no error";
    } catch (const EFOpenError& error) {
        // The error names the full path of the part and ends with the system's reason, with no
        // full stop.
        EXPECT_EQ(error.Message(), "Cannot open file \"" + (folder / "a.002") + "\". Permission denied");
    }
    EXPECT_EQ(ReadFile(folder / "a.avi"), "first");
    EXPECT_NO_THROW(TFileStream::OpenForReading(folder / "a.avi"));  // released
}

TEST_F(JoinEngineTest, ReadAndWriteErrorsKeepWhatWasWritten) {
    WriteFile(folder / "a.001", PatternBytes(100000));
    WriteFile(folder / "a.002", PatternBytes(100000, 2));
    {
        testing::UnflushedSystemCalls calls;
        // The note beside the joined file takes its bytes first.
        calls.diskSpace = 150000 + static_cast<std::int64_t>(UnfinishedNoteText({"a.avi", "a.001", {}, {}, 2, {}}).size());
        ScopedSystemCalls scope(calls);
        EXPECT_THROW(JoinA(), EWriteError);
    }
    // The bytes written before the failure stay in the joined file.
    EXPECT_EQ(ReadFile(folder / "a.avi"), PatternBytes(100000) + PatternBytes(100000, 2).substr(0, 50000));
    {
        testing::BufferOnlySystemCalls calls;
        calls.skipFlushes = true;
        // The second read fails. The file then holds exactly 61440 bytes, so the first read's
        // buffer was written before the failure.
        calls.failReadNumber = 2;
        ScopedSystemCalls scope(calls);
        // This join replaces the a.avi left by the previous block, because there is no scripted
        // answer to decline.
        EXPECT_THROW(JoinA(), EReadError);
    }
    EXPECT_EQ(ReadFile(folder / "a.avi"), PatternBytes(100000).substr(0, 61440));
}

TEST_F(JoinEngineTest, AJoinedFileThatCannotBeCreatedCopiesNothing) {
    WriteFile(folder / "a.001", "x");
    scripted.options.separateFolder = true;
    try {
        // The folder "missing" does not exist, so creating the joined file fails with the system's
        // reason.
        JoinA("avi", folder / "missing/");
        FAIL() << "no error";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(error.Message(),
                  "Cannot create file \"" + (folder / "missing/a.avi") + "\". No such file or directory");
    }
}

TEST_F(JoinEngineTest, SplitThenJoinGivesTheSourceBack) {
    // The sizes are empty, exactly one part of 61440 bytes, and three parts plus one byte, which
    // leaves a last part of one byte. The seed changes with each size.
    for (std::size_t size : {std::size_t{0}, std::size_t{61440}, std::size_t{3 * 61440 + 1}}) {
        SCOPED_TRACE(size);
        const std::string content = PatternBytes(size, static_cast<std::uint32_t>(size));
        WriteFile(folder / "movie.bin", content);
        testing::RecordingProgress progress;
        testing::CountingMessages none;
        testing::ScriptedConfirmation replace;
        NoNotes notes;
        SplitFrontEnd splitting{progress, none, replace, notes};
        // Split's outcome is not checked; the join's content check covers it.
        Split(folder / "movie.bin", PartBytes{61440}, splitting);
        JoinFrontEnd frontEnd = scripted.FrontEnd();
        testing::JoinSet(folder / "movie.001", folder / "movie.avi", frontEnd);
        EXPECT_EQ(ReadFile(folder / "movie.avi"), content);
        // The folder is emptied so the next size starts without parts of the previous one.
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            std::filesystem::remove(entry.path());
        }
    }
}



// A link at the joined name, dangling or not, is no free name: the question names it, and
// replacing replaces the link itself, never what it leads to.
TEST_F(JoinEngineTest, ALinkAtTheJoinedNameIsAskedAboutAndReplacedItself) {
    WriteFile(folder / "a.001", "part");
    // precious holds text that must come through every replacement unchanged.
    WriteFile(folder / "precious", "keep");
    // The first target does not exist, which makes the link dangling. The second is an existing
    // file.
    for (const char* target : {"created-through-link", "precious"}) {
        SCOPED_TRACE(target);
        std::filesystem::remove(folder / "a.avi");
        std::filesystem::create_symlink(folder / target, folder / "a.avi");
        // The question names the link's target and says that the link itself is what will be
        // replaced.
        const std::string question = std::string("Файл a.avi уже существует (ссылка на ") + (folder / target) +
                                     ", заменится сама ссылка). Заменить?";
        scripted.replaceJoined.answers = {false};
        scripted.replaceJoined.questions.clear();
        JoinFrontEnd frontEnd = scripted.FrontEnd();
        EXPECT_EQ(testing::JoinSet(folder / "a.001", folder / "a.avi", frontEnd).outcome, JoinOutcome::Declined);
        EXPECT_EQ(scripted.replaceJoined.questions, std::vector<std::string>{question});
        // Declining leaves the link in place.
        EXPECT_TRUE(std::filesystem::is_symlink(folder / "a.avi"));

        scripted.replaceJoined.answers = {true};
        // Replacing puts a regular file at the link's name and writes nothing through the link.
        EXPECT_EQ(testing::JoinSet(folder / "a.001", folder / "a.avi", frontEnd).outcome, JoinOutcome::Done);
        EXPECT_FALSE(std::filesystem::is_symlink(folder / "a.avi"));
        EXPECT_EQ(ReadFile(folder / "a.avi"), "part");
    }
    // Neither target gains bytes from either join: the dangling target is never created and
    // precious keeps its text.
    EXPECT_FALSE(Exists(folder / "created-through-link"));
    EXPECT_EQ(ReadFile(folder / "precious"), "keep");
}

}  // namespace
}  // namespace skarvel
