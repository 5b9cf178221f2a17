// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/MultiDiskJoin.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/Errors.h"
#include "join/JoinEngine.h"
#include "join/UnfinishedJoin.h"
#include "platform/FileStream.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/JoinRecorders.h"
#include "tests/support/TempFolder.h"

namespace skarvel {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// Two folders standing for two disks: E holds movie.001 and movie.002, F movie.003.
class MultiDiskJoinTest : public ::testing::Test {
protected:
    MultiDiskJoinTest() {
        std::filesystem::create_directories(disk / "E");
        std::filesystem::create_directories(disk / "F");
        std::filesystem::create_directories(disk / "out");
        WriteFile(disk / "E/movie.001", "one,");
        WriteFile(disk / "E/movie.002", "two,");
        WriteFile(disk / "F/movie.003", "three");
        scripted.options.separateFolder = true;
        scripted.options.severalDisks = true;
    }

    JoinOutcome JoinMovie(std::vector<int> partTotals) {
        scripted.options.partTotals = std::move(partTotals);
        JoinFrontEnd frontEnd = scripted.FrontEnd();
        return testing::JoinSet(E() + "movie.001", E() + "movie.avi", frontEnd, disk / "out/").outcome;
    }

    std::string E() const { return disk / "E/"; }
    std::string Joined() const { return ReadFile(disk / "out/movie.avi"); }

    // Durability is no part of these tests: the flushes are skipped, so that a loaded machine's
    // syncfs does not set their pace (FaultCasesTest checks the flushes).
    testing::UnflushedSystemCalls unflushed;
    ScopedSystemCalls unflushedScope{unflushed};
    TempFolder disk;
    testing::ScriptedJoinFrontEnd scripted;
};

TEST_F(MultiDiskJoinTest, OnePartAsksNothing) {
    EXPECT_EQ(JoinMovie({1}), JoinOutcome::Done);
    EXPECT_EQ(Joined(), "one,");
    EXPECT_TRUE(scripted.prompt.questions.empty());
    EXPECT_EQ(scripted.progress.maxima, (std::vector<int>{2}));
    EXPECT_EQ(scripted.progress.positions, (std::vector<int>{2}));
}

TEST_F(MultiDiskJoinTest, AsksForEachFurtherPartStartingInTheFirstPartsFolder) {
    scripted.prompt.answers = {E(), disk / "F"};  // the second answer typed without a slash
    EXPECT_EQ(JoinMovie({3}), JoinOutcome::Done);
    EXPECT_EQ(Joined(), "one,two,three");
    ASSERT_EQ(scripted.prompt.questions.size(), 2u);
    for (const char* expected : {"movie.002", "movie.003"}) {
        const auto& question = scripted.prompt.questions[expected[8] - '2'];
        SCOPED_TRACE(expected);
        EXPECT_EQ(question.expectedName, expected);
        EXPECT_EQ(question.folder, E());
        EXPECT_EQ(question.text, std::string("Укажите место размещения файла: ") + expected);
    }
    // The disk in hand goes only once it holds no further part: E holds movie.002 too.
    EXPECT_EQ(scripted.prompt.questions[0].ejectedFor, "");
    EXPECT_EQ(scripted.prompt.questions[1].ejectedFor, E());
    // Each question knows the part read just before it, whose disk may go.
    EXPECT_EQ(scripted.prompt.questions[0].lastPart, E() + "movie.001");
    EXPECT_EQ(scripted.prompt.questions[1].lastPart, E() + "movie.002");
    EXPECT_EQ(scripted.progress.maxima, (std::vector<int>{4}));
    EXPECT_EQ(scripted.progress.positions, (std::vector<int>{2, 3, 4}));
    // Twice in a pass that goes on to a further part, once in the last.
    EXPECT_EQ(scripted.sizeIndicator.texts.size(), 2u + 2u + 2u);
}

TEST_F(MultiDiskJoinTest, TheNamesAskedForFollowThePickedNumber) {
    WriteFile(disk / "E/movie.000", "zero,");
    scripted.prompt.answers = {E(), E()};
    scripted.options.partTotals = {3};
    JoinFrontEnd frontEnd = scripted.FrontEnd();
    EXPECT_EQ(testing::JoinSet(E() + "movie.000", E() + "movie.avi", frontEnd, disk / "out/").outcome, JoinOutcome::Done);
    EXPECT_EQ(Joined(), "zero,one,two,");
    ASSERT_EQ(scripted.prompt.questions.size(), 2u);
    EXPECT_EQ(scripted.prompt.questions[0].expectedName, "movie.001");
    EXPECT_EQ(scripted.prompt.questions[1].expectedName, "movie.002");
}

TEST_F(MultiDiskJoinTest, ACancelledQuestionKeepsThePartsJoinedSoFar) {
    scripted.prompt.answers = {E(), std::nullopt};
    EXPECT_EQ(JoinMovie({3}), JoinOutcome::Cancelled);
    EXPECT_EQ(Joined(), "one,two,");
    EXPECT_EQ(scripted.sizeIndicator.texts.size(), 2u + 1u);  // the cancelled pass refreshes once
    EXPECT_NO_THROW(TFileStream::OpenForReading(disk / "out/movie.avi"));  // released
}

// The cancelled join's note names the parts copied; the next join goes on after them and asks
// only for the disk of the next one, the prompt starting from the first part's folder.
TEST_F(MultiDiskJoinTest, ACancelledJoinGoesOnFromTheDiskOfTheNextPart) {
    scripted.prompt.answers = {E(), std::nullopt};
    EXPECT_EQ(JoinMovie({3}), JoinOutcome::Cancelled);
    const std::optional<UnfinishedJoinNote> note = ReadUnfinishedNote(disk / "out/movie.avi");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->whole, (std::vector<UnfinishedJoinNote::Part>{{"movie.001", 4}, {"movie.002", 4}}));

    scripted.prompt.questions.clear();
    scripted.prompt.answers = {disk / "F"};
    JoinFrontEnd frontEnd = scripted.FrontEnd();
    frontEnd.continueJoin = &scripted.goOn;
    scripted.options.partTotals = {3};
    EXPECT_EQ(testing::JoinSet(E() + "movie.001", E() + "movie.avi", frontEnd, disk / "out/").outcome, JoinOutcome::Done);
    EXPECT_EQ(Joined(), "one,two,three");
    EXPECT_EQ(scripted.goOn.questions, std::vector<std::string>{"Продолжить соединение с части movie.003?"});
    ASSERT_EQ(scripted.prompt.questions.size(), 1u);
    EXPECT_EQ(scripted.prompt.questions[0].expectedName, "movie.003");
    EXPECT_EQ(scripted.prompt.questions[0].folder, E());
    EXPECT_FALSE(std::filesystem::exists(disk / "out/movie.avi.unfinished"));
}

TEST_F(MultiDiskJoinTest, ThePartTotalIsReadForTheScaleThePassesAndEachQuestion) {
    // 3 for the scale, 3 passes, then 1: after the first part no question follows, so the
    // second pass reads movie.002 from where the first part lay.
    scripted.prompt.answers = {disk / "F"};
    EXPECT_EQ(JoinMovie({3, 3, 1, 3}), JoinOutcome::Done);
    EXPECT_EQ(scripted.progress.maxima, (std::vector<int>{4}));
    EXPECT_EQ(Joined(), "one,two,three");
    EXPECT_EQ(scripted.prompt.questions.size(), 1u);
    EXPECT_EQ(scripted.prompt.questions[0].expectedName, "movie.003");
}

TEST_F(MultiDiskJoinTest, NoPassesBelowOneButTheJoinedFileIsCreated) {
    EXPECT_EQ(JoinMovie({0}), JoinOutcome::Done);
    EXPECT_EQ(Joined(), "");
    EXPECT_EQ(scripted.progress.maxima, (std::vector<int>{1}));
}

TEST_F(MultiDiskJoinTest, AMissingFirstPartIsTheOpenError) {
    std::filesystem::remove(disk / "E/movie.001");
    EXPECT_THROW(JoinMovie({2}), EFOpenError);
    EXPECT_FALSE(testing::Exists(disk / "out/movie.avi"));
}

TEST_F(MultiDiskJoinTest, AnErrorWhilePreparingAQuestionEndsTheJoinAndReleasesTheFile) {
    struct FailingPrompt : testing::ScriptedPrompt {
        void Prepare(const NextDiskQuestion&) override { throw EInOutError(2); }
    } failing;
    scripted.options.partTotals = {2};
    scripted.options.prompt = &failing;
    JoinFrontEnd frontEnd = scripted.FrontEnd();
    EXPECT_THROW(testing::JoinSet(E() + "movie.001", E() + "movie.avi", frontEnd, disk / "out/"), EInOutError);
    EXPECT_EQ(Joined(), "one,");
    EXPECT_NO_THROW(TFileStream::Create(disk / "out/movie.avi"));
}

}  // namespace
}  // namespace skarvel
