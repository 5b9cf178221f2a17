// SPDX-License-Identifier: GPL-3.0-or-later
#include "split/SplitEngine.h"

#include <fcntl.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "set/Manifest.h"
#include "set/PartNames.h"
#include "base/Errors.h"
#include "checksum/FileCrc32.h"
#include "platform/FileStream.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/Recorders.h"
#include "tests/support/SlowTransfers.h"
#include "tests/support/TempFolder.h"

namespace skarvel {
namespace {

using testing::CountingMessages;
using testing::Exists;
using testing::PatternBytes;
using testing::ReadFile;
using testing::RecordingProgress;
using testing::TempFolder;
using testing::WriteFile;
namespace fs = std::filesystem;

class SplitEngineTest : public ::testing::Test {
protected:
    // Splits folder/movie.avi holding `content` and returns the outcome.
    SplitOutcome SplitMovie(const std::string& content, std::int64_t partSize) {
        WriteFile(folder / "movie.avi", content);
        return Split(folder / "movie.avi", PartBytes{partSize}, frontEnd);
    }

    // The message of the write error that ends a split of folder/movie.avi, or "no error".
    std::string WriteErrorOfSplit(std::int64_t partSize) {
        try {
            Split(folder / "movie.avi", PartBytes{partSize}, frontEnd);
        } catch (const EWriteError& error) {
            return error.Message();
        }
        return "no error";
    }

    // The names and contents of movie.001, movie.002, ... as long as they exist.
    std::vector<std::string> Parts() const {
        std::vector<std::string> parts;
        for (int k = 1;; ++k) {
            const std::string name = folder / ("movie." + PartNumberText(k));
            if (!Exists(name)) return parts;
            parts.push_back(ReadFile(name));
        }
    }

    // Durability is no part of these tests: the flushes are skipped, so that a loaded machine's
    // syncfs does not set their pace (FaultCasesTest checks the flushes).
    testing::UnflushedSystemCalls unflushed;
    ScopedSystemCalls unflushedScope{unflushed};
    TempFolder folder;
    RecordingProgress progress;
    CountingMessages messages;
    testing::ScriptedConfirmation replaceParts;
    testing::RecordingNotes notes;
    SplitFrontEnd frontEnd{progress, messages, replaceParts, notes};
};

TEST_F(SplitEngineTest, TwoAndAHalfPartsGiveTwoFullAndAHalfPart) {
    // Parts larger than the copy buffer, so that each takes several transfers.
    const std::string content = PatternBytes(250000);
    EXPECT_EQ(SplitMovie(content, 100000), SplitOutcome::Done);
    EXPECT_EQ(Parts(), (std::vector<std::string>{content.substr(0, 100000),
                                                  content.substr(100000, 100000),
                                                  content.substr(200000)}));
    EXPECT_EQ(progress.positions, (std::vector<int>{0, 40, 80, 100}));
    EXPECT_GE(messages.calls, 3);
}

TEST_F(SplitEngineTest, AnExactMultipleEndsWithAnEmptyPart) {
    const std::string content = PatternBytes(2 * 65536);
    SplitMovie(content, 65536);
    EXPECT_EQ(Parts(), (std::vector<std::string>{content.substr(0, 65536), content.substr(65536), ""}));
    EXPECT_EQ(progress.positions, (std::vector<int>{0, 50, 100, 100}));
}

// Halves go to the even neighbour: 12.5 gives 12, 37.5 gives 38.
TEST_F(SplitEngineTest, TheProgressRoundsHalvesToEven) {
    SplitMovie("12345678", 1);
    EXPECT_EQ(progress.positions, (std::vector<int>{0, 12, 25, 38, 50, 62, 75, 88, 100, 100}));
}

TEST_F(SplitEngineTest, TheBarMovesInsideAPartAndStandsOnTheValueOfEachPartsEnd) {
    // Parts of 4 MiB: the copy's first transfer is smaller than a part.
    testing::WriteSparseFile(folder / "movie.avi", 10 << 20);
    testing::SlowTransfers slow;
    const ScopedSystemCalls calls(slow);
    testing::RecordingMoves moves;
    SplitFrontEnd recorded{moves, messages, replaceParts, notes};
    ASSERT_EQ(Split(folder / "movie.avi", PartBytes{4 << 20}, recorded), SplitOutcome::Done);
    EXPECT_EQ(testing::CheckedPositions(moves.moves, 40), (std::vector<double>{0, 40, 80, 100}));
}

TEST_F(SplitEngineTest, ExistingPartsAreReplacedOnlyWhenTheUserSaysSo) {
    WriteFile(folder / "movie.002", "older part");
    replaceParts.answers = {false};
    EXPECT_EQ(SplitMovie(PatternBytes(3000), 1024), SplitOutcome::Declined);
    EXPECT_EQ(replaceParts.questions, std::vector<std::string>{"Части файла movie.avi уже существуют (1). Заменить?"});
    EXPECT_FALSE(Exists(folder / "movie.001"));
    EXPECT_EQ(ReadFile(folder / "movie.002"), "older part");

    replaceParts.answers = {true};
    EXPECT_EQ(SplitMovie(PatternBytes(3000), 1024), SplitOutcome::Done);
    EXPECT_EQ(ReadFile(folder / "movie.002"), PatternBytes(3000).substr(1024, 1024));
    // Parts beyond those this split writes are no reason to ask.
    replaceParts.questions.clear();
    std::filesystem::remove_all(folder / "movie.001");
    std::filesystem::remove_all(folder / "movie.002");
    std::filesystem::remove_all(folder / "movie.003");
    EXPECT_EQ(SplitMovie("x", 1024), SplitOutcome::Done);
    EXPECT_TRUE(replaceParts.questions.empty());
}

// A wildcard in the source's name is a character of the name: only parts of exactly that name
// are asked about, and another set whose names it would match is left alone.
TEST_F(SplitEngineTest, AWildcardInTheSourceNameAsksOnlyAboutItsOwnParts) {
    struct Row {
        const char* source;
        const char* otherSetsPart;
    };
    for (const Row row : {Row{"a?.bin", "ab.001"}, Row{"*.bin", "x.001"}, Row{"m*e.bin", "movie.001"}}) {
        SCOPED_TRACE(row.source);
        TempFolder here;
        WriteFile(here / row.otherSetsPart, "another set");
        WriteFile(here / row.source, "abc");
        replaceParts.questions.clear();
        replaceParts.answers = {false};
        EXPECT_EQ(Split(here / row.source, PartBytes{2}, frontEnd), SplitOutcome::Done);
        EXPECT_TRUE(replaceParts.questions.empty());
        EXPECT_EQ(ReadFile(here / row.otherSetsPart), "another set");
        EXPECT_EQ(ReadFile(here / (std::string(row.source, std::strlen(row.source) - 3) + "001")), "ab");
    }
}

// 7-Zip and cat take every numbered part there is: an earlier set's parts after the new
// last part would be joined to it.
TEST_F(SplitEngineTest, ASplitOverAnEarlierSetRemovesItsPartsAfterTheNewLastOne) {
    const std::string content = PatternBytes(100);
    ASSERT_EQ(SplitMovie(content, 10), SplitOutcome::Done);  // .001 to .011, the last one empty
    std::filesystem::create_directory(folder / "movie.012");
    WriteFile(folder / "movie.013", "after a folder");

    replaceParts.answers = {false};
    EXPECT_EQ(SplitMovie(content, 40), SplitOutcome::Declined);
    EXPECT_EQ(replaceParts.questions, std::vector<std::string>{"Части файла movie.avi уже существуют (11). Заменить?"});
    EXPECT_TRUE(Exists(folder / "movie.011"));

    replaceParts.answers = {true};
    EXPECT_EQ(SplitMovie(content, 40), SplitOutcome::Done);
    EXPECT_EQ(ReadFile(folder / "movie.003"), content.substr(80));
    for (int k = 4; k <= 11; ++k) EXPECT_FALSE(Exists(folder / ("movie." + PartNumberText(k)))) << k;
    EXPECT_TRUE(std::filesystem::is_directory(folder / "movie.012"));
    EXPECT_EQ(ReadFile(folder / "movie.013"), "after a folder");
}

TEST_F(SplitEngineTest, ASplitThatFailsLeavesTheEarlierSetsLastPartsBe) {
    const std::string content = PatternBytes(3000);
    ASSERT_EQ(SplitMovie(content, 1024), SplitOutcome::Done);  // .001 to .003
    testing::UnflushedSystemCalls calls;
    calls.failCreateNumber = 1;
    ScopedSystemCalls scope(calls);
    EXPECT_THROW(Split(folder / "movie.avi", PartBytes{2000}, frontEnd), EFCreateError);
    EXPECT_EQ(ReadFile(folder / "movie.003"), content.substr(2048));
}

TEST_F(SplitEngineTest, TheSourceIsNeverALeftover) {
    WriteFile(folder / "rec.001", "old");
    WriteFile(folder / "rec.002", "old");
    WriteFile(folder / "rec.003", "source");
    EXPECT_EQ(Split(folder / "rec.003", PartBytes{10}, frontEnd), SplitOutcome::Done);
    EXPECT_EQ(ReadFile(folder / "rec.001"), "source");
    EXPECT_FALSE(Exists(folder / "rec.002"));
    EXPECT_EQ(ReadFile(folder / "rec.003"), "source");
}

TEST_F(SplitEngineTest, AStopRemovesThePartsOfThisRunOnly) {
    WriteFile(folder / "movie.001", "older, replaced");
    WriteFile(folder / "movie.009", "older, beyond this split");
    messages.stopAfter = 2;  // asked during the second part
    EXPECT_EQ(SplitMovie(PatternBytes(5000), 1024), SplitOutcome::Stopped);
    for (const char* gone : {"movie.001", "movie.002", "movie.003"}) EXPECT_FALSE(Exists(folder / gone)) << gone;
    EXPECT_EQ(ReadFile(folder / "movie.009"), "older, beyond this split");
    EXPECT_EQ(ReadFile(folder / "movie.avi"), PatternBytes(5000));
}

// An earlier set's recovery files go before the first part, as its manifest does; a split
// with recovery data that fails or is stopped leaves none that would claim its set whole.
TEST_F(SplitEngineTest, RecoveryFilesOnlyEverDescribeASetThatIsThere) {
    const std::string content = PatternBytes(250000);
    const struct {
        const char* name;
        std::function<void(testing::FaultySystemCalls&)> fault;
        std::vector<std::string> left;
    } cases[] = {
        {"stopped", [&](testing::FaultySystemCalls&) { messages.stopAfter = 2; }, {"movie.avi"}},
        {"a full disk in the second part",
         [](testing::FaultySystemCalls& calls) {
             calls.diskSpace = std::ssize(ManifestText({"movie.avi", 250000, std::nullopt})) + 130000;
         },
         {"movie.001", "movie.002", "movie.avi", "movie.crc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder here;
        WriteFile(here / "movie.avi", content);
        WriteFile(here / "movie.par2", "an earlier set's index");
        WriteFile(here / "movie.vol0+4.par2", "an earlier set's volume");
        testing::FaultySystemCalls calls;
        messages.stopAfter = -1;
        c.fault(calls);
        {
            ScopedSystemCalls scope(calls);
            try {
                Split(here / "movie.avi", PartBytes{100000}, frontEnd, Manifest::Write,
                      par2::RecoveryWish{par2::RecoveryWish::Kind::WholeParts, 1});
            } catch (const EWriteError&) {
                // The parts written stay, without a manifest's CRC-32 or recovery files.
            }
        }
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(here.Path())) left.push_back(entry.path().filename());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left);
    }
}

TEST_F(SplitEngineTest, ASourceSmallerThanThePartIsCopiedWhole) {
    SplitMovie("abc", 655360);
    EXPECT_EQ(Parts(), (std::vector<std::string>{"abc"}));
    EXPECT_EQ(progress.positions, (std::vector<int>{0, 100}));
}

TEST_F(SplitEngineTest, AnEmptySourceWritesOneEmptyPartAndEndsAtAHundred) {
    EXPECT_EQ(SplitMovie("", 1024), SplitOutcome::Done);
    EXPECT_EQ(Parts(), (std::vector<std::string>{""}));
    EXPECT_EQ(progress.positions, (std::vector<int>{0, 100}));
}

// Split then concatenate must give the source back, around the copy buffer and the part size.
TEST_F(SplitEngineTest, RoundTripsAroundBufferAndPartSizes) {
    for (std::size_t size : {std::size_t{1}, std::size_t{61439}, std::size_t{61440}, std::size_t{61441},
                             std::size_t{3 * 61440}, std::size_t{100000}}) {
        for (std::int64_t partSize : {std::int64_t{1024}, std::int64_t{61440}, std::int64_t{100000}}) {
            SCOPED_TRACE(std::to_string(size) + " in parts of " + std::to_string(partSize));
            std::filesystem::remove_all(folder.Path());
            std::filesystem::create_directory(folder.Path());
            const std::string content = PatternBytes(size, static_cast<std::uint32_t>(size));
            SplitMovie(content, partSize);
            std::string joined;
            const std::vector<std::string> parts = Parts();
            for (const std::string& part : parts) joined += part;
            EXPECT_EQ(joined, content);
            EXPECT_EQ(parts.size(), size / partSize + 1);
        }
    }
}

TEST_F(SplitEngineTest, ExistingPartsAreOverwritten) {
    WriteFile(folder / "movie.001", "an old part that is longer than the new one");
    SplitMovie("new", 1024);
    EXPECT_EQ(ReadFile(folder / "movie.001"), "new");
}

// A source at one of its own part names, or a hard link to it there, would be written over
// before it is read: refused before anything is written.
TEST_F(SplitEngineTest, ASourceAtOneOfItsOwnPartNamesIsRefusedBeforeAnythingIsWritten) {
    const std::string content = PatternBytes(5000);
    WriteFile(folder / "name.001", content);
    EXPECT_EQ(Split(folder / "name.001", PartBytes{1024}, frontEnd), SplitOutcome::SourceIsAPart);
    EXPECT_EQ(SplitReport(SplitOutcome::SourceIsAPart, "", folder / "name.001").text,
              "Файл name.001 — одна из его собственных частей: переименуйте его перед разрезкой!");
    WriteFile(folder / "movie.avi", content);
    std::filesystem::create_hard_link(folder / "movie.avi", folder / "movie.003");
    EXPECT_EQ(Split(folder / "movie.avi", PartBytes{1024}, frontEnd), SplitOutcome::SourceIsAPart);
    EXPECT_EQ(ReadFile(folder / "name.001"), content);
    EXPECT_EQ(ReadFile(folder / "movie.avi"), content);
    for (const char* name : {"name.crc", "name.002", "movie.001", "movie.crc"}) EXPECT_FALSE(Exists(folder / name)) << name;
}

// A link at a part's name is replaced itself, as cp --remove-destination does: what it leads
// to is never written, be it the source.
TEST_F(SplitEngineTest, ALaterPartLinkedToTheSourceIsReplacedItselfAndTheSourceKept) {
    const std::string content = PatternBytes(5000);
    WriteFile(folder / "movie.avi", content);
    std::filesystem::create_symlink(folder / "movie.avi", folder / "movie.003");
    replaceParts.answers = {true};
    EXPECT_EQ(Split(folder / "movie.avi", PartBytes{1024}, frontEnd), SplitOutcome::Done);
    EXPECT_EQ(ReadFile(folder / "movie.avi"), content);
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "movie.003"));
    EXPECT_EQ(ReadFile(folder / "movie.003"), content.substr(2048, 1024));
}

TEST_F(SplitEngineTest, AMissingSourceIsAnOpenErrorAfterTheBarWentToZero) {
    EXPECT_THROW(Split(folder / "none.avi", PartBytes{1024}, frontEnd), EFOpenError);
    EXPECT_EQ(progress.positions, (std::vector<int>{0}));
    EXPECT_FALSE(Exists(folder / "none.001"));
}

TEST_F(SplitEngineTest, SizesThatCannotWorkAreRefusedBeforeAnythingIsWritten) {
    for (std::int64_t partSize : {std::int64_t{-1024}, std::int64_t{0}, std::int64_t{1}}) {
        SCOPED_TRACE(partSize);
        // 65535 bytes in parts of 1 byte would take 65536 parts: one more than the counter holds.
        EXPECT_EQ(SplitMovie(PatternBytes(65535), partSize), SplitOutcome::PartSizeInvalid);
        EXPECT_FALSE(Exists(folder / "movie.001"));
    }
}

// A loop device over an image stands for a partition, to be cut into parts.
class LoopDevice {
public:
    explicit LoopDevice(const std::string& image) {
        const std::string command = "losetup --find --show '" + image + "' 2>/dev/null";
        std::unique_ptr<FILE, int (*)(FILE*)> output(::popen(command.c_str(), "r"), ::pclose);
        char line[256] = {};
        if (output && std::fgets(line, sizeof line, output.get()) != nullptr) device_ = line;
        while (!device_.empty() && device_.back() == '\n') device_.pop_back();
    }
    ~LoopDevice() {
        if (device_.empty()) return;
        if (std::system(("losetup --detach '" + device_ + "'").c_str()) != 0) ADD_FAILURE() << "cannot detach " << device_;
    }
    const std::string& Device() const { return device_; }

private:
    std::string device_;
};

TEST_F(SplitEngineTest, ABlockDeviceIsSplitByItsRealSize) {
    const std::string image = PatternBytes(3 * 1024 * 1024 + 512);  // whole sectors
    WriteFile(folder / "disk.img", image);
    const LoopDevice loop(folder / "disk.img");
    if (loop.Device().empty()) GTEST_SKIP() << "no loop device could be set up here (it needs root and loop support)";
    // Through a link in the folder, so that the parts are written there and not in /dev.
    std::filesystem::create_symlink(loop.Device(), folder / "partition");
    EXPECT_EQ(Split(folder / "partition", PartBytes{1024 * 1024}, frontEnd), SplitOutcome::Done);
    std::string joined;
    for (const char* part : {"partition.001", "partition.002", "partition.003", "partition.004"}) {
        joined += ReadFile(folder / part);
    }
    EXPECT_EQ(joined, image);
    EXPECT_EQ(std::filesystem::file_size(folder / "partition.004"), 512u);
}

TEST(SplitPartCount, CountsTheRestAsAPartAndStopsAtTheCounterLimit) {
    EXPECT_EQ(SplitPartCount(25000000, 10000000), 3);
    EXPECT_EQ(SplitPartCount(20000000, 10000000), 3);
    EXPECT_EQ(SplitPartCount(0, 10000000), 1);
    EXPECT_EQ(SplitPartCount(65534, 1), 65535);
    EXPECT_EQ(SplitPartCount(65535, 1), std::nullopt);
    EXPECT_EQ(SplitPartCount(std::int64_t{1} << 40, 1400000), std::nullopt);  // 785366 parts
    EXPECT_EQ(SplitPartCount(100, 0), std::nullopt);
    EXPECT_EQ(SplitPartCount(100, -1024), std::nullopt);
}

TEST_F(SplitEngineTest, AFullDiskStopsInThePartBeingWritten) {
    const std::string content = PatternBytes(250000);
    WriteFile(folder / "movie.avi", content);
    testing::UnflushedSystemCalls calls;
    // The unfinished manifest, the first part, and 30000 bytes of the second.
    calls.diskSpace = std::ssize(ManifestText({"movie.avi", 250000, std::nullopt})) + 100000 + 30000;
    ScopedSystemCalls scope(calls);
    EXPECT_EQ(WriteErrorOfSplit(100000), "Stream write error: \"" + (folder / "movie.002") + "\". No space left on device");
    EXPECT_EQ(ReadFile(folder / "movie.001"), content.substr(0, 100000));
    EXPECT_EQ(ReadFile(folder / "movie.002"), content.substr(100000, 30000));
    EXPECT_FALSE(Exists(folder / "movie.003"));
    EXPECT_EQ(progress.positions, (std::vector<int>{0, 40}));
}

TEST_F(SplitEngineTest, ARefusedCreateKeepsTheEarlierParts) {
    const std::string content = PatternBytes(3000);
    WriteFile(folder / "movie.avi", content);
    testing::UnflushedSystemCalls calls;
    calls.failCreateNumber = 3;  // after the first part and the manifest
    ScopedSystemCalls scope(calls);
    EXPECT_THROW(Split(folder / "movie.avi", PartBytes{1024}, frontEnd), EFCreateError);
    EXPECT_EQ(ReadFile(folder / "movie.001"), content.substr(0, 1024));
    EXPECT_FALSE(Exists(folder / "movie.002"));
    // The source was released: it can be created anew.
    EXPECT_NO_THROW(TFileStream::Create(folder / "movie.avi").Close());
}

// A close is where a file system may report the last bytes lost.
TEST_F(SplitEngineTest, APartWhoseCloseFailsIsTheWriteErrorAndTheSplitEndsThere) {
    const std::string content = PatternBytes(3000);
    WriteFile(folder / "movie.avi", content);
    testing::UnflushedSystemCalls calls;
    calls.failCloseOfCreateNumber = 3;  // the second part: the first part and the manifest come first
    ScopedSystemCalls scope(calls);
    EXPECT_EQ(WriteErrorOfSplit(1024), "Stream write error: \"" + (folder / "movie.002") + "\". Input/output error");
    // The set stays one that no join takes for whole: its manifest never got its CRC-32.
    EXPECT_EQ(ReadFile(folder / "movie.crc").find("crc32="), std::string::npos);
}

// The first part is held open through the whole run and closed after the copy: its failed
// close is its own write error as well.
TEST_F(SplitEngineTest, AFailedCloseOfTheFirstPartIsItsWriteError) {
    WriteFile(folder / "movie.avi", PatternBytes(3000));
    testing::UnflushedSystemCalls calls;
    calls.failCloseOfCreateNumber = 2;  // the first part, created after the manifest
    ScopedSystemCalls scope(calls);
    EXPECT_EQ(WriteErrorOfSplit(1024), "Stream write error: \"" + (folder / "movie.001") + "\". Input/output error");
    EXPECT_EQ(ReadFile(folder / "movie.crc").find("crc32="), std::string::npos);
}

// Seam that holds the creation of the last part until the checksum's thread has read the
// source: it reads while the parts are copied, not once they all are.
class ChecksumReadsWatched : public testing::UnflushedSystemCalls {
public:
    explicit ChecksumReadsWatched(std::string lastPart) : lastPart_(std::move(lastPart)) {}

    ssize_t Pread(int fd, void* buffer, std::size_t count, off_t offset) override {
        {
            const std::lock_guard lock(mutex_);
            ++reads_;
        }
        readSeen_.notify_all();
        return SystemCalls::Pread(fd, buffer, count, offset);
    }

    int Open(const char* path, int flags, mode_t mode) override {
        if (path == lastPart_) {
            std::unique_lock lock(mutex_);
            // Bounded only so that a failure does not hang the suite.
            readBeforeLastPart = readSeen_.wait_for(lock, std::chrono::seconds(60), [this] { return reads_ > 0; });
        }
        return FaultySystemCalls::Open(path, flags, mode);
    }

    bool readBeforeLastPart = false;

private:
    const std::string lastPart_;
    std::mutex mutex_;
    std::condition_variable readSeen_;
    int reads_ = 0;
};

TEST_F(SplitEngineTest, TheChecksumIsReadWhileThePartsAreCopied) {
    const std::int64_t partSize = 2 * kChecksumChunkSize;
    testing::WriteSparseFile(folder / "movie.avi", 2 * partSize + 5);
    ChecksumReadsWatched calls(folder / "movie.003");
    {
        ScopedSystemCalls scope(calls);
        EXPECT_EQ(Split(folder / "movie.avi", PartBytes{partSize}, frontEnd), SplitOutcome::Done);
    }
    EXPECT_TRUE(calls.readBeforeLastPart);
    EXPECT_TRUE(ReadFile(folder / "movie.crc").find("size=" + std::to_string(2 * partSize + 5)) != std::string::npos);
}


// What the first part's creation finds: the unfinished manifest already at its name and put on
// the device (its data and the folder), so that a kill at any instant after leaves no parts a
// join would take for a whole set.
class FirstPartWatch : public testing::FaultySystemCalls {
public:
    explicit FirstPartWatch(std::string firstPart, std::string manifest)
        : firstPart_(std::move(firstPart)), manifest_(std::move(manifest)) {}
    int Open(const char* path, int flags, mode_t mode) override {
        if (path == firstPart_ && (flags & O_CREAT) != 0 && !seen) {
            seen = true;
            manifestThen = Exists(manifest_) ? ReadFile(manifest_) : "(none)";
            flushesThen = flushes.size();
        }
        return FaultySystemCalls::Open(path, flags, mode);
    }
    bool seen = false;
    std::string manifestThen;
    std::size_t flushesThen = 0;

private:
    std::string firstPart_;
    std::string manifest_;
};

TEST_F(SplitEngineTest, TheUnfinishedManifestIsOnTheDeviceBeforeAnyPartIsThere) {
    WriteFile(folder / "movie.avi", PatternBytes(3000));
    FirstPartWatch watch(folder / "movie.001", folder / "movie.crc");
    {
        ScopedSystemCalls scope(watch);
        EXPECT_EQ(Split(folder / "movie.avi", PartBytes{1024}, frontEnd), SplitOutcome::Done);
    }
    ASSERT_TRUE(watch.seen);
    EXPECT_EQ(watch.manifestThen, "filename=movie.avi\r\nsize=3000\r\n");
    ASSERT_GE(watch.flushesThen, 2u);
    EXPECT_TRUE(watch.flushes[0].starts_with("fdatasync ")) << watch.flushes[0];
    EXPECT_EQ(watch.flushes[1], "fsync " + folder.Path().string());
}

// The question tells that a part's name holds a link and where it leads; replacing replaces
// the link itself.
TEST_F(SplitEngineTest, TheQuestionNamesALinkAtAPartsName) {
    WriteFile(folder / "elsewhere", "precious");
    std::filesystem::create_symlink(folder / "elsewhere", folder / "movie.002");
    replaceParts.answers = {true};
    EXPECT_EQ(SplitMovie(PatternBytes(3000), 1024), SplitOutcome::Done);
    EXPECT_EQ(replaceParts.questions,
              std::vector<std::string>{"Части файла movie.avi уже существуют (1); movie.002 — ссылка на " +
                                       (folder / "elsewhere") + ", заменится сама ссылка. Заменить?"});
    EXPECT_EQ(ReadFile(folder / "elsewhere"), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "movie.002"));
}

// A leftover of an earlier set that cannot be removed is told, and the new set is whole: its
// manifest is finished.
TEST_F(SplitEngineTest, ALeftoverThatCannotGoIsNotedAndTheNewSetIsWhole) {
    WriteFile(folder / "movie.004", "old");
    testing::FaultySystemCalls calls;
    calls.unlinkError = EIO;
    replaceParts.answers = {true};
    {
        ScopedSystemCalls scope(calls);
        EXPECT_EQ(SplitMovie(PatternBytes(3000), 1024), SplitOutcome::Done);
    }
    EXPECT_EQ(notes.notes, std::vector<std::string>{"Часть прежнего набора movie.004 не удалена: Input/output error"});
    EXPECT_TRUE(ReadFile(folder / "movie.crc").find("crc32=") != std::string::npos);
}

// Once the leftovers are removed, their folder is put on the device before done: a crash must
// not bring them back.
TEST_F(SplitEngineTest, TheLeftoversRemovalIsDurableBeforeDone) {
    WriteFile(folder / "movie.004", "old");
    WriteFile(folder / "movie.005", "old");
    testing::FaultySystemCalls calls;
    replaceParts.answers = {true};
    {
        ScopedSystemCalls scope(calls);
        EXPECT_EQ(SplitMovie(PatternBytes(3000), 1024), SplitOutcome::Done);
    }
    EXPECT_FALSE(Exists(folder / "movie.004"));
    const auto removed = std::find(calls.unlinks.begin(), calls.unlinks.end(), folder / "movie.005");
    ASSERT_NE(removed, calls.unlinks.end());
    // The last two flushes: the folder after the removals, then the finished manifest.
    ASSERT_GE(calls.flushes.size(), 2u);
    EXPECT_EQ(calls.flushes[calls.flushes.size() - 2], "fsync " + folder.Path().string());
}


// On a file system in user space (ntfs-3g, exfat-fuse, sshfs) a commit of the file system
// reaches no device: each part is flushed itself, however many there are, and a flush that
// fails is the write error of its part.
TEST_F(SplitEngineTest, OnAFileSystemInUserSpaceEachPartIsFlushedItself) {
    constexpr long kFuse = 0x65735546;
    WriteFile(folder / "movie.avi", PatternBytes(100 * 1024));
    testing::UnflushedSystemCalls calls;
    calls.fileSystemType = kFuse;
    {
        ScopedSystemCalls scope(calls);
        EXPECT_EQ(Split(folder / "movie.avi", PartBytes{1024}, frontEnd), SplitOutcome::Done);
    }
    for (int k = 1; k <= 101; ++k) {
        const std::string flush = "fdatasync " + (folder / ("movie." + PartNumberText(k)));
        EXPECT_NE(std::find(calls.flushes.begin(), calls.flushes.end(), flush), calls.flushes.end()) << flush;
    }
    EXPECT_EQ(std::count_if(calls.flushes.begin(), calls.flushes.end(),
                            [](const std::string& flush) { return flush.starts_with("syncfs"); }),
              0);

    // The daemon's flush of the second part fails.
    struct FailingPartFlush : testing::UnflushedSystemCalls {
        int Fdatasync(int fd) override {
            const std::string path = fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).string();
            if (path.ends_with("movie.002")) {
                errno = EIO;
                return -1;
            }
            return UnflushedSystemCalls::Fdatasync(fd);
        }
    } failing;
    failing.fileSystemType = kFuse;
    replaceParts.answers = {true};
    ScopedSystemCalls scope(failing);
    EXPECT_EQ(WriteErrorOfSplit(1024), "Stream write error: \"" + (folder / "movie.002") + "\". Input/output error");
    EXPECT_EQ(ReadFile(folder / "movie.crc").find("crc32="), std::string::npos);
}

// Where a commit of the file system reaches the device, many small parts share one.
TEST_F(SplitEngineTest, ManySmallPartsShareOneCommitOfTheirFileSystem) {
    WriteFile(folder / "movie.avi", PatternBytes(100 * 1024));
    testing::UnflushedSystemCalls calls;
    {
        ScopedSystemCalls scope(calls);
        EXPECT_EQ(Split(folder / "movie.avi", PartBytes{1024}, frontEnd), SplitOutcome::Done);
    }
    const auto parts = std::count_if(calls.flushes.begin(), calls.flushes.end(), [](const std::string& flush) {
        return flush.starts_with("fdatasync") && flush.find("movie.0") != std::string::npos;
    });
    EXPECT_EQ(parts, 0);
    EXPECT_NE(std::find_if(calls.flushes.begin(), calls.flushes.end(),
                           [](const std::string& flush) { return flush.starts_with("syncfs"); }),
              calls.flushes.end());
}

}  // namespace
}  // namespace skarvel
