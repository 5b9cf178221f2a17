// SPDX-License-Identifier: GPL-3.0-or-later
// The note of an unfinished join and a join that goes on after what it names: the note's
// rule (only flushed parts), its life through a join, the continue in one folder, with the
// recovery files, on several disks, and the kept files that must not be gone on with.
#include "join/UnfinishedJoin.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/Errors.h"

#include "join/JoinEngine.h"
#include "join/VerifySet.h"
#include "set/PartNames.h"
#include "text/PathComponents.h"
#include "split/SplitEngine.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/JoinRecorders.h"
#include "tests/support/TempFolder.h"

namespace skarvel {
namespace {

namespace fs = std::filesystem;
using testing::PatternBytes;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

UnfinishedJoinNote NoteOf(const std::string& first, std::vector<std::int64_t> sizes, const std::string& joined = "movie.avi") {
    UnfinishedJoinNote note{joined, first, {}, {}, {}, {}};
    for (std::size_t k = 0; k < sizes.size(); ++k)
        note.whole.push_back({FileNameComponent(PartName(first, static_cast<std::int64_t>(k) + 1)), sizes[k]});
    return note;
}

TEST(UnfinishedJoinNoteTest, ReadsBackWhatItWritesAndNothingGarbled) {
    UnfinishedJoinNote note = NoteOf("movie.001", {100, 50});
    note.setSize = 180;
    note.crc32 = "1A2B3C4D";
    note.partCount = 3;
    note.whole[1].name = "a=b\\x0A.002";  // a name with "=" and an escaped line feed
    EXPECT_EQ(ParseUnfinishedNote(UnfinishedNoteText(note)), note);
    EXPECT_EQ(NoteName("a\nb\\c"), "a\\x0Ab\\x5Cc");
    const std::string text = UnfinishedNoteText(NoteOf("movie.001", {100, 50}));
    for (const std::string& garbled :
         {text.substr(0, text.size() - 1), text + "movie.003=5\n", text + "other=1\n", std::string("joined=x\n"), std::string()}) {
        SCOPED_TRACE(garbled);
        EXPECT_EQ(ParseUnfinishedNote(garbled), std::nullopt);
    }
    std::string wrongBytes = text;
    wrongBytes.replace(wrongBytes.find("bytes=150"), 9, "bytes=151");
    EXPECT_EQ(ParseUnfinishedNote(wrongBytes), std::nullopt);
}

// A part is named only once a flush has reached its end, in order, and none after a gap.
TEST(UnfinishedJoinNoteTest, NamesOnlyThePartsAFlushHasReached) {
    TempFolder folder;
    const std::string joined = folder / "movie.avi";
    UnfinishedJoin note(joined, folder / "movie.001", std::nullopt);
    testing::CountingMessages counting;
    MessagesWhenDue messages(&counting);
    note.Begin(messages);
    const auto named = [&] { return ReadUnfinishedNote(joined)->whole.size(); };
    EXPECT_EQ(named(), 0u);
    note.PartCopied(100, 100);
    note.PartCopied(250, 150);
    note.Flushed(99, false);
    EXPECT_EQ(named(), 0u);
    note.Flushed(120, false);
    EXPECT_EQ(named(), 1u);
    note.Gap();
    note.PartCopied(400, 150);
    note.Flushed(400, false);
    EXPECT_EQ(named(), 2u);  // the part after the gap is not whole
    EXPECT_EQ(ReadUnfinishedNote(joined)->WholeBytes(), 250);
    note.Remove(messages);
    EXPECT_FALSE(fs::exists(joined + ".unfinished"));
}

class KeptJoinTest : public ::testing::Test {
public:
    KeptJoinTest() { WriteFile(folder / "movie.avi", content); }

    // movie.001 ... movie.004 of 100,000 bytes (the last 50,000), with the manifest and the
    // index, or also recovery data for one part.
    void SplitMovie(std::uint32_t recoveryParts = 0) {
        SplitFrontEnd frontEnd{progress, messages, replace, notes};
        std::optional<par2::RecoveryWish> wish;
        if (recoveryParts > 0) wish = par2::RecoveryWish{par2::RecoveryWish::Kind::WholeParts, recoveryParts};
        ASSERT_EQ(Split(folder / "movie.avi", PartBytes{100000}, frontEnd, Manifest::Write, wish), SplitOutcome::Done);
    }
    // What a killed join leaves: the first `whole` parts and some of the next in the file, the
    // note naming the whole ones.
    void LeaveUnfinished(int whole, std::string kept = "") {
        if (kept.empty()) kept = content.substr(0, static_cast<std::size_t>(whole) * 100000 + 1234);
        WriteFile(Joined(), kept);
        UnfinishedJoinNote note = NoteOf("movie.001", std::vector<std::int64_t>(static_cast<std::size_t>(whole), 100000), "joined.avi");
        WriteFile(Joined() + ".unfinished", UnfinishedNoteText(note));
    }
    JoinResult JoinMovie(bool goOn = true) {
        JoinFrontEnd frontEnd = scripted.FrontEnd();
        if (goOn) frontEnd.continueJoin = &scripted.goOn;
        result = testing::JoinSet(folder / "movie.001", Joined(), frontEnd);
        return result;
    }
    std::string Joined() const { return folder / "joined.avi"; }
    std::string Note() const { return Joined() + ".unfinished"; }

    testing::UnflushedSystemCalls unflushed;
    ScopedSystemCalls unflushedScope{unflushed};
    TempFolder folder;
    const std::string content = PatternBytes(350000);
    testing::RecordingProgress progress;
    testing::CountingMessages messages;
    testing::ScriptedConfirmation replace;
    testing::RecordingNotes notes;
    testing::ScriptedJoinFrontEnd scripted;
    JoinResult result;
};

// A note that names no part yet (killed before the first flush reached a part's end) is still
// this set's join: it goes on from the first part, with nothing to replace.
TEST_F(KeptJoinTest, GoesOnAfterTheWholePartsAndChecksTheWholeFile) {
    SplitMovie();
    for (const auto& [whole, next] : {std::pair{2, "movie.003"}, std::pair{0, "movie.001"}}) {
        SCOPED_TRACE(whole);
        scripted = testing::ScriptedJoinFrontEnd{};
        LeaveUnfinished(whole);
        EXPECT_EQ(JoinMovie().outcome, JoinOutcome::Done);
        EXPECT_EQ(ReadFile(Joined()), content);
        EXPECT_EQ(scripted.goOn.questions, std::vector<std::string>{"Продолжить соединение с части " + std::string(next) + "?"});
        EXPECT_TRUE(scripted.replaceJoined.questions.empty());
        const std::vector<std::string> goneOn{"Соединение продолжено с части " + std::string(next)};
        EXPECT_EQ(scripted.notes.notes, whole > 0 ? goneOn : std::vector<std::string>{});
        EXPECT_EQ(scripted.progress.positions.front(), whole + 1);  // the bar starts after the kept parts
        EXPECT_FALSE(fs::exists(Note()));
    }
}

// The manifest's CRC-32 covers the kept bytes too: a byte changed there fails the check, and
// the file and its note stay for what the user makes of them. Which part is wrong nobody can
// tell, so the note names none whole: the next join goes on from the first part.
TEST_F(KeptJoinTest, KeptBytesChangedWithoutTheIndexFailTheManifestsCheck) {
    SplitMovie();
    fs::remove(folder / "movie.par2");
    std::string kept = content.substr(0, 200000);
    kept[150000] = static_cast<char>(~kept[150000]);
    LeaveUnfinished(2, kept);
    EXPECT_EQ(JoinMovie().outcome, JoinOutcome::ChecksumMismatch);
    ASSERT_TRUE(fs::exists(Note()));
    EXPECT_TRUE(ReadUnfinishedNote(Joined())->whole.empty());
    scripted.goOn.questions.clear();
    EXPECT_EQ(JoinMovie().outcome, JoinOutcome::Done);
    EXPECT_EQ(scripted.goOn.questions, std::vector<std::string>{"Продолжить соединение с части movie.001?"});
    EXPECT_EQ(ReadFile(Joined()), content);
}

// A kept file that does not match the set is never gone on with: the question to replace it
// says why, and without a yes nothing is written.
TEST_F(KeptJoinTest, AKeptFileThatDoesNotMatchIsNeverGoneOnWith) {
    struct Row {
        const char* name;
        std::function<void(KeptJoinTest&)> spoil;
        const char* reason;
        bool asked;  // whether going on was offered before the reason was known
    };
    const std::vector<Row> rows{
        {"another set's note",
         [](KeptJoinTest& t) { WriteFile(t.Note(), UnfinishedNoteText(NoteOf("film.001", {100000}, "joined.avi"))); },
         "он собирался из других частей", false},
        {"a part of another size",
         [](KeptJoinTest& t) { WriteFile(t.Note(), UnfinishedNoteText(NoteOf("movie.001", {99999}, "joined.avi"))); },
         "размер части movie.001 не тот, что записан", false},
        {"a file shorter than the note",
         [](KeptJoinTest& t) { fs::resize_file(t.Joined(), 150000); }, "в нём меньше байт, чем записано", false},
        {"kept bytes damaged, with the index",
         [](KeptJoinTest& t) {
             std::string kept = ReadFile(t.Joined());
             kept[120000] = static_cast<char>(~kept[120000]);
             WriteFile(t.Joined(), kept);
         },
         "часть movie.002 в нём не совпадает с файлами восстановления", true},
        {"a garbled note", [](KeptJoinTest& t) { WriteFile(t.Note(), "whole=2\n"); },
         "файл joined.avi.unfinished не прочитан (неверное содержимое)", false},
    };
    SplitMovie();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LeaveUnfinished(2);
        row.spoil(*this);
        const std::string before = ReadFile(Joined());
        scripted.goOn.questions.clear();
        scripted.replaceJoined.questions.clear();
        scripted.replaceJoined.answers = {false};
        EXPECT_EQ(JoinMovie().outcome, JoinOutcome::Declined);
        EXPECT_EQ(scripted.goOn.questions.size(), row.asked ? 1u : 0u);
        const std::string question = "Незаконченное соединение в joined.avi продолжить нельзя: " + std::string(row.reason) +
                                     ". Файл joined.avi уже существует. Заменить?";
        EXPECT_EQ(scripted.replaceJoined.questions, std::vector<std::string>{question});
        EXPECT_EQ(JoinReport(result, Joined()).text, question);
        EXPECT_EQ(ReadFile(Joined()), before);
    }
    // Replaced, it joins anew from the first part.
    LeaveUnfinished(2, std::string(200000, 'x'));
    scripted.replaceJoined.answers = {true};
    EXPECT_EQ(JoinMovie().outcome, JoinOutcome::Done);
    EXPECT_EQ(ReadFile(Joined()), content);
}

// Without the question (the command line without --continue), the file is one to replace.
TEST_F(KeptJoinTest, WithoutTheQuestionTheKeptFileIsReplaced) {
    SplitMovie();
    LeaveUnfinished(2);
    EXPECT_EQ(JoinMovie(false).outcome, JoinOutcome::Done);
    EXPECT_EQ(scripted.replaceJoined.questions, std::vector<std::string>{"Файл joined.avi уже существует. Заменить?"});
    EXPECT_EQ(ReadFile(Joined()), content);
    EXPECT_FALSE(fs::exists(Note()));
}

// With recovery data the kept parts count as whole, and a part lost after them is rebuilt.
TEST_F(KeptJoinTest, GoesOnWithTheRecoveryFilesAndRebuildsALaterPart) {
    SplitMovie(1);
    fs::remove(folder / "movie.003");
    LeaveUnfinished(2);
    EXPECT_EQ(JoinMovie().outcome, JoinOutcome::Done);
    EXPECT_EQ(ReadFile(Joined()), content);
    EXPECT_FALSE(fs::exists(Note()));
}

// A failed check keeps the file and its note, naming every part; verify of the file says
// where the join stopped, and verify of the set says so beside its outcome.
TEST_F(KeptJoinTest, VerifyOfAnUnfinishedJoinedFileNamesWhereItStopped) {
    SplitMovie();
    LeaveUnfinished(2);
    Report report = VerifyPartSet(Joined(), progress, messages, notes);
    EXPECT_EQ(report.kind, ReportKind::Warning);
    EXPECT_EQ(report.text, "Соединение в файл joined.avi не закончено: в нём целы части по movie.002, "
                           "продолжить его можно с части movie.003.");
    fs::rename(Joined(), folder / "movie.avi");
    fs::rename(Note(), folder / "movie.avi.unfinished");
    report = VerifyPartSet(folder / "movie.001", progress, messages, notes);
    EXPECT_EQ(report.kind, ReportKind::Done);
    EXPECT_EQ(notes.notes, std::vector<std::string>{"Соединение в файл movie.avi не закончено: в нём целы части по "
                                                    "movie.002, продолжить его можно с части movie.003."});
}

// A joined file that cannot be created leaves no note either.
TEST_F(KeptJoinTest, NoFileNoNote) {
    SplitMovie();
    JoinFrontEnd frontEnd = scripted.FrontEnd();
    EXPECT_THROW(testing::JoinSet(folder / "movie.001", folder / "gone/joined.avi", frontEnd), EFCreateError);
    EXPECT_FALSE(fs::exists(folder / "gone"));
    testing::FaultySystemCalls calls;
    calls.skipFlushes = true;
    calls.failCreateNumber = 2;  // the note's temporary file is the first
    {
        ScopedSystemCalls scope(calls);
        EXPECT_THROW(testing::JoinSet(folder / "movie.001", Joined(), frontEnd), EFCreateError);
    }
    EXPECT_FALSE(fs::exists(Joined()));
    EXPECT_FALSE(fs::exists(Note()));
}

}  // namespace
}  // namespace skarvel
