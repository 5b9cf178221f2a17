// SPDX-License-Identifier: GPL-3.0-or-later
// A set split with recovery data and then damaged: the join rebuilds what is missing or
// damaged, or refuses, before writing where it can know; verify names the parts and says
// whether they can be rebuilt; repair rebuilds them in place, or leaves them as they were.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "base/Errors.h"
#include "join/JoinEngine.h"
#include "join/RepairSet.h"
#include "join/UnfinishedJoin.h"
#include "join/VerifySet.h"
#include "set/PartNames.h"
#include "split/SplitEngine.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/JoinRecorders.h"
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

// The spoiling a disk or a copy does to a part.
struct Damage {
    enum class Kind { Remove, Flip, Truncate, Extend } kind;
    int part;
    std::size_t at = 0;  // Flip: from here, 4000 bytes; Truncate: to this length
};

void Spoil(const TempFolder& folder, const Damage& damage) {
    const std::string path = PartName(folder / "movie.avi", damage.part);
    switch (damage.kind) {
        case Damage::Kind::Remove: fs::remove(path); return;
        case Damage::Kind::Truncate: fs::resize_file(path, damage.at); return;
        case Damage::Kind::Extend: WriteFile(path, ReadFile(path) + "more"); return;
        case Damage::Kind::Flip: {
            std::string bytes = ReadFile(path);
            for (std::size_t i = damage.at; i < damage.at + 4000 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(~bytes[i]);
            WriteFile(path, bytes);
            return;
        }
    }
}

std::vector<std::string> Listing(const TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class RecoveredJoinTest : public ::testing::Test {
protected:
    // movie.avi, 250,000 bytes in parts of 100,000, with recovery for `parts` whole parts.
    void SplitMovie(std::uint32_t parts, std::int64_t partSize = 100000) {
        WriteFile(folder() / "movie.avi", content);
        SplitFrontEnd frontEnd{progress, messages, replace, notes};
        ASSERT_EQ(Split(folder() / "movie.avi", PartBytes{partSize}, frontEnd, Manifest::Write,
                        RecoveryWish{RecoveryWish::Kind::WholeParts, parts}),
                  SplitOutcome::Done);
        fs::remove(folder() / "movie.avi");
    }
    JoinResult JoinFrom(const std::string& part) {
        JoinFrontEnd frontEnd = scripted.FrontEnd();
        return testing::JoinSet(folder() / part, folder() / "joined.avi", frontEnd);
    }
    Report Verify() { return VerifyPartSet(folder() / "movie.001", progress, messages, notes); }
    Report Repair(const std::string& part = "movie.001") { return RepairPartSet(folder() / part, progress, messages, notes); }

    // A fresh folder for a case of its own.
    void Afresh() {
        folder_ = std::make_unique<TempFolder>();
        scripted.notes.notes.clear();
    }
    const TempFolder& folder() const { return *folder_; }

    const std::string content = PatternBytes(250000, 11);
    std::unique_ptr<TempFolder> folder_ = std::make_unique<TempFolder>();
    testing::RecordingProgress progress;
    testing::CountingMessages messages;
    testing::ScriptedConfirmation replace;
    testing::RecordingNotes notes;
    testing::ScriptedJoinFrontEnd scripted;
};

TEST_F(RecoveredJoinTest, WhatTheRecoveryDataCoversIsRebuiltIntoTheJoinedFile) {
    using Kind = Damage::Kind;
    const struct {
        const char* name;
        std::uint32_t recovery;
        std::vector<Damage> damage;
        const char* joinFrom;
        std::vector<std::string> rebuilt;
    } rows[] = {
        {"a part gone", 1, {{Kind::Remove, 2}}, "movie.001", {"movie.002"}},
        {"the last part gone", 1, {{Kind::Remove, 3}}, "movie.001", {"movie.003"}},
        {"a damaged range", 1, {{Kind::Flip, 1, 50000}}, "movie.001", {"movie.001"}},
        {"a part cut short", 1, {{Kind::Truncate, 2, 1234}}, "movie.001", {"movie.002"}},
        {"a part that grew", 1, {{Kind::Extend, 1}}, "movie.001", {}},
        {"one gone and one damaged", 2, {{Kind::Remove, 1}, {Kind::Flip, 3, 10}}, "movie.002", {"movie.001", "movie.003"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Afresh();
        SplitMovie(row.recovery);
        for (const Damage& damage : row.damage) Spoil(folder(), damage);
        const JoinResult joined = JoinFrom(row.joinFrom);
        EXPECT_EQ(joined.outcome, JoinOutcome::Done) << joined.part;
        EXPECT_TRUE(ReadFile(folder() / "joined.avi") == content);
        std::vector<std::string> said;
        for (const std::string& part : row.rebuilt) said.push_back("Часть файла " + part + " восстановлена по файлам восстановления");
        EXPECT_EQ(scripted.notes.notes, said);
    }
}

TEST_F(RecoveredJoinTest, DamageBeyondTheRecoveryDataIsRefusedBeforeWritingWhereItCanBeKnown) {
    SplitMovie(1);
    Spoil(folder(), {Damage::Kind::Remove, 1});
    Spoil(folder(), {Damage::Kind::Remove, 3});
    JoinResult joined = JoinFrom("movie.002");
    EXPECT_EQ(joined.outcome, JoinOutcome::CannotRebuild);
    EXPECT_EQ(joined.missingSlices, 2u);
    EXPECT_EQ(joined.recoverySlices, 1u);
    EXPECT_FALSE(Exists(folder() / "joined.avi"));
    EXPECT_EQ(JoinReport(joined, "").text, "Части не восстановить: недостаёт блоков: 2, а в файлах восстановления их 1!");

    // A damaged range shows only as the part is read: the file written goes.
    Afresh();
    SplitMovie(1);
    Spoil(folder(), {Damage::Kind::Remove, 2});
    Spoil(folder(), {Damage::Kind::Flip, 3, 100});
    joined = JoinFrom("movie.001");
    EXPECT_EQ(joined.outcome, JoinOutcome::CannotRebuild);
    EXPECT_EQ(joined.missingSlices, 2u);
    EXPECT_FALSE(Exists(folder() / "joined.avi"));
}

TEST_F(RecoveredJoinTest, AnIndexWithoutRecoveryDataLeavesTheJoinToTheManifest) {
    WriteFile(folder() / "movie.avi", content);
    SplitFrontEnd frontEnd{progress, messages, replace, notes};
    ASSERT_EQ(Split(folder() / "movie.avi", PartBytes{100000}, frontEnd), SplitOutcome::Done);
    Spoil(folder(), {Damage::Kind::Remove, 2});
    EXPECT_EQ(JoinFrom("movie.001").outcome, JoinOutcome::PartMissing);
}

TEST_F(RecoveredJoinTest, VerifyNamesThePartsAndWhetherTheyCanBeRebuilt) {
    SplitMovie(2);
    Report report = Verify();
    EXPECT_EQ(report.kind, ReportKind::Done);
    Spoil(folder(), {Damage::Kind::Remove, 2});
    Spoil(folder(), {Damage::Kind::Flip, 3, 0});
    report = Verify();
    EXPECT_EQ(report.kind, ReportKind::Warning);
    EXPECT_EQ(report.text, "Набор частей повреждён; файлы восстановления могут его восстановить (недостаёт блоков: 2, "
                           "в файлах восстановления: 2)!");
    EXPECT_EQ(notes.notes, (std::vector<std::string>{"Часть файла movie.002 не найдена", "Часть файла movie.003 повреждена"}));
    notes.notes.clear();
    Spoil(folder(), {Damage::Kind::Flip, 1, 99000});
    EXPECT_EQ(Verify().text, "Набор частей повреждён, и файлов восстановления не хватит (недостаёт блоков: 3, "
                             "в файлах восстановления: 2)!");
    EXPECT_FALSE(Exists(folder() / "movie.002"));  // verify writes nothing
}

TEST_F(RecoveredJoinTest, RepairRebuildsThePartsInPlaceAndOnlyThem) {
    SplitMovie(2);
    const std::vector<std::string> whole = Listing(folder());
    Spoil(folder(), {Damage::Kind::Remove, 1});
    Spoil(folder(), {Damage::Kind::Truncate, 3, 7});
    // Given any part of its set, from which the set's own first part is known.
    const Report report = Repair("movie.002");
    EXPECT_EQ(report.kind, ReportKind::Done);
    EXPECT_EQ(report.text, "Части файла восстановлены: movie.001, movie.003");
    EXPECT_EQ(Listing(folder()), whole);  // no temporary name left, nothing else made
    EXPECT_TRUE(ReadFile(folder() / "movie.001") + ReadFile(folder() / "movie.002") + ReadFile(folder() / "movie.003") == content);
    EXPECT_EQ(Repair().text, "Набор частей цел: восстанавливать нечего!");
}

// A repair that fails, here where its first rebuilt part is renamed into place, or that is
// stopped, leaves the parts as they were and nothing of its own.
TEST_F(RecoveredJoinTest, ARepairThatFailsLeavesThePartsAsTheyWere) {
    SplitMovie(2);
    Spoil(folder(), {Damage::Kind::Remove, 2});
    Spoil(folder(), {Damage::Kind::Flip, 3, 5});
    const std::vector<std::string> before = Listing(folder());
    const std::string third = ReadFile(folder() / "movie.003");
    {
        testing::FaultySystemCalls calls;
        calls.renameError = EACCES;
        ScopedSystemCalls scope(calls);
        EXPECT_THROW(Repair(), EFCreateError);
    }
    EXPECT_EQ(Listing(folder()), before);
    EXPECT_TRUE(ReadFile(folder() / "movie.003") == third);
    {
        testing::FaultySystemCalls calls;
        calls.diskSpace = 150000;  // the first part made fills it
        ScopedSystemCalls scope(calls);
        EXPECT_THROW(Repair(), EWriteError);
    }
    EXPECT_EQ(Listing(folder()), before);
    messages.stopAfter = 0;
    EXPECT_EQ(Repair().kind, ReportKind::Stopped);
    EXPECT_EQ(Listing(folder()), before);
    EXPECT_TRUE(ReadFile(folder() / "movie.003") == third);
}

// Several disks: E holds the first part and the recovery files, F the second, G the third.
class RecoveredMultiDiskTest : public RecoveredJoinTest {
protected:
    void SplitOntoDisks(std::uint32_t parts) {
        SplitMovie(parts);
        for (const char* disk : {"E", "F", "G", "out"}) fs::create_directories(folder() / disk);
        for (const auto& entry : fs::directory_iterator(folder().Path())) {
            const std::string name = entry.path().filename();
            if (entry.is_directory()) continue;
            const char* disk = name == "movie.002" ? "F" : name == "movie.003" ? "G" : "E";
            fs::rename(entry.path(), folder() / (std::string(disk) + "/" + name));
        }
        scripted.options.separateFolder = true;
        scripted.options.severalDisks = true;
        scripted.options.partTotals = {3};
    }
    JoinResult JoinDisks() {
        JoinFrontEnd frontEnd = scripted.FrontEnd();
        return testing::JoinSet(folder() / "E/movie.001", folder() / "E/movie.avi", frontEnd, folder() / "out/");
    }
    std::string Disk(const char* name) const { return folder() / (std::string(name) + "/"); }
};

TEST_F(RecoveredMultiDiskTest, ADamagedPartIsNamedAsItIsReadAndTakenFromAnotherCopy) {
    SplitOntoDisks(1);
    fs::create_directories(folder() / "copy");
    fs::copy_file(folder() / "F/movie.002", folder() / "copy/movie.002");
    std::string bytes = ReadFile(folder() / "F/movie.002");
    bytes[70000] ^= 0x20;
    WriteFile(folder() / "F/movie.002", bytes);
    scripted.prompt.answers = {Disk("F"), Disk("copy"), Disk("G")};
    EXPECT_EQ(JoinDisks().outcome, JoinOutcome::Done);
    EXPECT_TRUE(ReadFile(folder() / "out/movie.avi") == content);
    ASSERT_EQ(scripted.prompt.questions.size(), 3u);
    EXPECT_EQ(scripted.prompt.questions[1].expectedName, "movie.002");
    EXPECT_EQ(scripted.prompt.questions[1].text,
              "Часть файла movie.002 повреждена. Укажите место размещения другой её копии: movie.002\n"
              "Без этого диска часть будет восстановлена.");
    EXPECT_TRUE(scripted.prompt.questions[1].canGoOnWithout);
    EXPECT_TRUE(scripted.notes.notes.empty());  // nothing was left to rebuild
}

TEST_F(RecoveredMultiDiskTest, ALostDiskIsGoneOnWithoutAndItsPartRebuiltAtTheEnd) {
    SplitOntoDisks(1);
    scripted.prompt.answers = {testing::ScriptedPrompt::kWithout, Disk("G")};
    EXPECT_EQ(JoinDisks().outcome, JoinOutcome::Done);
    EXPECT_TRUE(ReadFile(folder() / "out/movie.avi") == content);
    ASSERT_EQ(scripted.prompt.questions.size(), 2u);
    EXPECT_TRUE(scripted.prompt.questions[0].canGoOnWithout);
    EXPECT_EQ(scripted.prompt.questions[0].text,
              "Укажите место размещения файла: movie.002\nБез этого диска часть будет восстановлена.");
    // The recovery data held one part: with it spent, the next disk must come.
    EXPECT_FALSE(scripted.prompt.questions[1].canGoOnWithout);
    EXPECT_EQ(scripted.prompt.questions[1].text, "Укажите место размещения файла: movie.003");
    EXPECT_EQ(scripted.notes.notes, std::vector<std::string>{"Часть файла movie.002 восстановлена по файлам восстановления"});
}

// A split onto disks puts its volumes after the last part: a disk lost before the last one may
// be gone on without, and its part is rebuilt once the volumes are read.
TEST_F(RecoveredMultiDiskTest, ALostDiskBeforeTheVolumesIsGoneOnWithoutTooWhenTheyRebuildIt) {
    SplitOntoDisks(1);
    for (const auto& entry : fs::directory_iterator(folder() / "E"))
        if (entry.path().filename().string().starts_with("movie.vol")) fs::rename(entry.path(), folder() / "G" / entry.path().filename());
    scripted.prompt.answers = {testing::ScriptedPrompt::kWithout, Disk("G")};
    EXPECT_EQ(JoinDisks().outcome, JoinOutcome::Done);
    EXPECT_TRUE(ReadFile(folder() / "out/movie.avi") == content);
    ASSERT_EQ(scripted.prompt.questions.size(), 2u);
    EXPECT_EQ(scripted.prompt.questions[0].text,
              "Укажите место размещения файла: movie.002\n"
              "Без этого диска часть будет восстановлена, если файлов восстановления на следующих дисках хватит.");
    EXPECT_FALSE(scripted.prompt.questions[1].canGoOnWithout);  // the last disk holds the volumes
    EXPECT_EQ(scripted.notes.notes, std::vector<std::string>{"Часть файла movie.002 восстановлена по файлам восстановления"});

    // Where they do not, the join says so at the end, keeping what is whole for the disk that
    // may turn up yet.
    fs::remove(folder() / "out/movie.avi");
    fs::remove(folder() / "out/movie.avi.unfinished");
    for (const auto& entry : fs::directory_iterator(folder() / "G"))
        if (entry.path().filename().string().starts_with("movie.vol")) fs::remove(entry.path());
    scripted.prompt.questions.clear();
    scripted.prompt.answers = {testing::ScriptedPrompt::kWithout, Disk("G")};
    scripted.notes.notes.clear();
    EXPECT_EQ(JoinDisks().outcome, JoinOutcome::CannotRebuild);
    EXPECT_EQ(scripted.prompt.questions.size(), 2u);
    const std::optional<UnfinishedJoinNote> note = ReadUnfinishedNote(folder() / "out/movie.avi");
    ASSERT_TRUE(note);
    ASSERT_EQ(note->whole.size(), 1u);
    EXPECT_EQ(note->whole[0].name, "movie.001");
    EXPECT_EQ(scripted.notes.notes.back(), "Собранный файл сохранён: соединение можно продолжить с части movie.002.");
}

// The first disk, with the recovery files, lies on another file system than the joined file,
// and is gone once the next is asked for: its volume was kept beside the joined file, and
// that copy goes with the join.
TEST_F(RecoveredMultiDiskTest, TheVolumesOfADiskThatGoesAreKeptUntilTheJoinEnds) {
    char shm[] = "/dev/shm/skarvel-test-XXXXXX";
    struct stat here {}, there {};
    if (::stat("/dev/shm", &there) != 0 || ::stat(folder().Path().c_str(), &here) != 0 || here.st_dev == there.st_dev ||
        ::mkdtemp(shm) == nullptr)
        GTEST_SKIP() << "no other file system at /dev/shm to stand for a removable disk";
    const fs::path removable = shm;
    SplitOntoDisks(1);
    fs::copy(folder() / "E", removable);
    fs::remove_all(folder() / "E");
    struct EjectingPrompt : testing::ScriptedPrompt {
        fs::path disk;
        PromptResult Ask() override {
            fs::remove_all(disk);  // the disk of the part just read is out of the drive
            return ScriptedPrompt::Ask();
        }
    } prompt;
    prompt.disk = removable;
    prompt.answers = {testing::ScriptedPrompt::kWithout, Disk("G")};
    scripted.options.prompt = &prompt;
    JoinFrontEnd frontEnd = scripted.FrontEnd();
    const JoinResult joined =
        testing::JoinSet((removable / "movie.001").string(), (removable / "movie.avi").string(), frontEnd, folder() / "out/");
    fs::remove_all(removable);
    EXPECT_EQ(joined.outcome, JoinOutcome::Done);
    EXPECT_TRUE(ReadFile(folder() / "out/movie.avi") == content);
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder() / "out")) out.push_back(entry.path().filename());
    EXPECT_EQ(out, std::vector<std::string>{"movie.avi"});
}

TEST_F(RecoveredMultiDiskTest, WithoutRecoveryFilesThePromptIsAsEver) {
    SplitOntoDisks(1);
    for (const auto& entry : fs::directory_iterator(folder() / "E"))
        if (entry.path().extension() == ".par2") fs::remove(entry.path());
    scripted.prompt.answers = {Disk("F"), Disk("G")};
    EXPECT_EQ(JoinDisks().outcome, JoinOutcome::Done);
    for (const auto& question : scripted.prompt.questions) EXPECT_FALSE(question.canGoOnWithout);
}

}  // namespace
}  // namespace skarvel
