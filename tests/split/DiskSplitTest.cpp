// SPDX-License-Identifier: GPL-3.0-or-later
// The split onto several disks: its plan on sizes alone, and splits onto small tmpfs file
// systems, mounted in a mount namespace of the test's own, as disks one after another.
#include "split/DiskSplit.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>

#include "checksum/FileCrc32.h"
#include "platform/FileStream.h"
#include "platform/FolderRoom.h"
#include "platform/SystemCalls.h"
#include "set/Manifest.h"
#include "set/PartSet.h"
#include "set/SetCheck.h"
#include "set/PartNames.h"
#include "split/DiskPlan.h"
#include "split/NextDiskRoom.h"
#include "split/SplitOutcome.h"
#include "split/SplitPieces.h"
#include "tests/support/Recorders.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace skarvel {
namespace {

namespace fs = std::filesystem;
using testing::PatternBytes;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

constexpr std::int64_t kMiB = std::int64_t{1} << 20;

// Parts of 100 bytes but the last; disks of 4-byte blocks.
TEST(DiskPlan, WholePartsGoBesideTheSetFilesThenWholeVolumes) {
    const SetFileSizes set{{100, 100, 100, 40}, {104, 104}, 8, 20};
    const struct {
        const char* name;
        std::int64_t available;
        SetProgress from;
        DiskShare share;
    } rows[] = {
        {"too small for the set files and a part", 127, {}, {0, 0, 0, 0}},
        {"one part beside the set files", 128, {}, {0, 1, 0, 0}},
        {"two parts, a byte short of three", 327, {}, {0, 2, 0, 0}},
        {"the rest of the parts, no volume", 200, {2, 0}, {2, 4, 0, 0}},
        {"the rest of the parts and a volume", 304, {2, 0}, {2, 4, 0, 1}},
        {"the volumes alone", 236, {4, 0}, {4, 4, 0, 2}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const DiskShare share = PlaceOnDisk(set, row.from, DiskRoom{.available = row.available, .block = 4});
        EXPECT_EQ(std::tie(share.firstPart, share.endPart, share.firstVolume, share.endVolume),
                  std::tie(row.share.firstPart, row.share.endPart, row.share.firstVolume, row.share.endVolume));
    }
    // What an earlier set's file of a part's name gives back counts as room.
    DiskRoom replacing{.available = 128, .block = 4, .replacedPart = [](std::size_t) { return std::int64_t{100}; }};
    EXPECT_EQ(PlaceOnDisk(set, {}, replacing).endPart, 4u);
    // So do the earlier set's parts of other numbers there, which go first only where the share
    // needs their room; else they stay until it is whole.
    const DiskShare cleared = PlaceOnDisk(set, {}, DiskRoom{.available = 128, .block = 4, .earlierParts = 300});
    EXPECT_EQ(std::tie(cleared.endPart, cleared.endVolume, cleared.clearsEarlier), std::tuple(4u, 0u, true));
    const DiskShare beside = PlaceOnDisk(set, {}, DiskRoom{.available = 600, .block = 4, .earlierParts = 300});
    EXPECT_EQ(std::tie(beside.endPart, beside.endVolume, beside.clearsEarlier), std::tuple(4u, 2u, false));
    EXPECT_EQ(MissingBytes(set, {3, 1}, 4), 8 + 20 + 40 + 104);
}

TEST(DiskPlan, FillTakesTheSmallestDiskInWholeBlocksAndFatsLargestFile) {
    const auto setFiles = [](std::int64_t) { return SetFilesOfPartSize{50, 3000, 0}; };
    const std::vector<DiskRoom> disks{{.available = 10 * kMiB, .block = 4096}, {.available = 6 * kMiB + 100, .block = 4096}};
    EXPECT_EQ(FillPartSize(disks, setFiles), 6 * kMiB - 2 * 4096);
    const std::vector<DiskRoom> fat{{.available = 8 * 1024 * kMiB, .block = 32768, .fat = true}};
    EXPECT_EQ(FillPartSize(fat, setFiles), kLargestFatFile / 32768 * 32768);
    // A volume a part's worth and more must fit too: the part gives way to it.
    const auto withVolume = [](std::int64_t partSize) { return SetFilesOfPartSize{50, 3000, partSize + 5000}; };
    EXPECT_EQ(FillPartSize({disks[1]}, withVolume), 6 * kMiB - 4 * 4096);
    EXPECT_EQ(FillPartSize({{.available = 4096, .block = 4096}}, setFiles), 0);
}

// Mounts that only this test process sees, and that end with it.
class PrivateMounts {
public:
    PrivateMounts() {
        if (::geteuid() != 0) {
            refusal_ = "not root";
        } else if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            refusal_ = std::strerror(errno);
        }
    }
    const std::string& Refusal() const { return refusal_; }
    // An empty disk of that size at the folder.
    void MountDisk(const std::string& folder, std::int64_t bytes) const {
        fs::create_directories(folder);
        const std::string options = "size=" + std::to_string(bytes);
        ASSERT_EQ(::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()), 0) << std::strerror(errno);
    }

private:
    std::string refusal_;
};

// The prompt as a script: each showing answers the next folder, or cancels once they are used up.
class ScriptedPrompt final : public NextDiskPrompt {
public:
    std::deque<std::string> folders;
    std::vector<NextDiskQuestion> questions;
    std::vector<std::string> calls;

    void Prepare(const NextDiskQuestion& question) override {
        questions.push_back(question);
        calls.push_back("prepare");
    }
    void EjectDisk() override { calls.push_back("eject"); }
    PromptResult Ask() override {
        calls.push_back("ask");
        if (folders.empty()) return PromptResult::NoAnswer;
        folder_ = folders.front();
        folders.pop_front();
        return PromptResult::PartFound;
    }
    std::string Folder() const override { return folder_; }

private:
    std::string folder_;
};

class DiskSplitTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!mounts.Refusal().empty()) GTEST_SKIP() << "mounting is not permitted here (" << mounts.Refusal() << ")";
        content = PatternBytes(10000000, 7);
        WriteFile(folder / "film.avi", content);
    }
    std::string Disk(int d) const { return folder / ("disk" + std::to_string(d)) + "/"; }
    void MountDisks(int count, std::int64_t bytes) {
        for (int d = 1; d <= count; ++d) mounts.MountDisk(Disk(d), bytes);
    }
    std::vector<std::string> NamesOn(int d) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Disk(d))) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    SplitResult SplitOnto(SplitDisks& disks, std::optional<par2::RecoveryWish> wish = std::nullopt,
                          PartSizing sizing = PartBytes{kMiB}) {
        return SplitOntoDisks(folder / "film.avi", sizing, frontEnd, Manifest::Write, wish, disks);
    }

    PrivateMounts mounts;
    TempFolder folder;
    std::string content;
    testing::RecordingProgress progress;
    testing::CountingMessages messages;
    testing::ScriptedConfirmation confirmation;
    testing::RecordingNotes notes;
    SplitFrontEnd frontEnd{progress, messages, confirmation, notes};
};

// 10,000,000 bytes in parts of 1 MiB onto disks of 4 MiB: three parts each with the set's
// files, the last four. Every disk knows the whole set: the manifest is finished and the index
// the same on each.
TEST_F(DiskSplitTest, EachDiskHoldsWholePartsAndTheFinishedSet) {
    MountDisks(3, 4 * kMiB);
    ListedDisks disks({Disk(1), Disk(2), Disk(3)});
    ASSERT_EQ(SplitOnto(disks), SplitOutcome::Done);

    EXPECT_EQ(NamesOn(1), (std::vector<std::string>{"film.001", "film.002", "film.003", "film.crc", "film.par2"}));
    EXPECT_EQ(NamesOn(2), (std::vector<std::string>{"film.004", "film.005", "film.006", "film.crc", "film.par2"}));
    EXPECT_EQ(NamesOn(3), (std::vector<std::string>{"film.007", "film.008", "film.009", "film.010", "film.crc", "film.par2"}));
    std::string joined;
    for (int k = 1; k <= 10; ++k) joined += ReadFile(Disk(std::min((k - 1) / 3 + 1, 3)) + PartName("film", k));
    EXPECT_TRUE(joined == content);
    TFileStream source = TFileStream::OpenForReading(folder / "film.avi");
    const Digest crc = Crc32Digest(Crc32OfFile(source, {0, source.Size()}, 0));
    for (int d = 1; d <= 3; ++d) {
        SCOPED_TRACE(d);
        const std::optional<PartSetManifest> manifest = ParseManifest(ReadFile(Disk(d) + "film.crc"));
        ASSERT_TRUE(manifest);
        EXPECT_EQ(manifest->digest, crc);
        EXPECT_EQ(manifest->size, 10000000);
        EXPECT_TRUE(ReadFile(Disk(d) + "film.par2") == ReadFile(Disk(1) + "film.par2"));
    }
}

// The volumes follow the last part onto the disks with room, each whole on one; par2 (where it
// is installed) verifies the set they make with the index once all lie together.
TEST_F(DiskSplitTest, RecoveryVolumesGoWholeOntoTheDisksWithRoom) {
    MountDisks(4, 4 * kMiB);
    ListedDisks disks({Disk(1), Disk(2), Disk(3), Disk(4)});
    ASSERT_EQ(SplitOnto(disks, par2::RecoveryWish{par2::RecoveryWish::Kind::WholeParts, 2}), SplitOutcome::Done);
    EXPECT_TRUE(notes.notes.empty()) << notes.notes.front();
    EXPECT_EQ(NamesOn(4), (std::vector<std::string>{"film.crc", "film.par2", "film.vol0+1.par2", "film.vol1+1.par2"}));
    const fs::path together = folder / "together";
    fs::create_directory(together);
    for (int d = 1; d <= 4; ++d) {
        for (const std::string& name : NamesOn(d)) fs::copy_file(Disk(d) + name, together / name, fs::copy_options::overwrite_existing);
    }
    fs::remove(together / "film.003");
    fs::remove(together / "film.008");
    const testing::ProgramResult par2 = testing::RunProgram({"sh", "-c", "command -v par2 >/dev/null || exit 77; par2 repair -q film.par2"}, together);
    if (par2.exitCode == 77) GTEST_SKIP() << "par2 is not installed";
    EXPECT_EQ(par2.exitCode, 0) << par2.out << par2.err;
    EXPECT_TRUE(ReadFile(together / "film.003") == content.substr(2 * kMiB, kMiB));
}

TEST_F(DiskSplitTest, ASetTheDisksCannotHoldIsRefusedBeforeAByte) {
    MountDisks(2, 4 * kMiB);
    ListedDisks disks({Disk(1), Disk(2)});
    const SplitResult result = SplitOnto(disks);
    EXPECT_EQ(result, SplitOutcome::NoRoom);
    // Four parts and the set's files for a third disk, in its blocks of 4 KiB.
    EXPECT_EQ(result.missingBytes, 3 * kMiB + (10000000 - 9 * kMiB + 4095) / 4096 * 4096 + 2 * 4096);
    EXPECT_TRUE(NamesOn(1).empty());
    EXPECT_TRUE(NamesOn(2).empty());
    EXPECT_TRUE(confirmation.questions.empty());
    // Parts larger than each disk: more disks would not help, and the refusal says so.
    const SplitResult tooLarge = SplitOnto(disks, std::nullopt, PartBytes{5 * kMiB});
    EXPECT_EQ(tooLarge, SplitOutcome::PartLargerThanDisks);
    EXPECT_EQ(SplitReport(tooLarge).text, "Часть файла (5.12 Мб) не помещается ни на один из дисков: укажите части поменьше!");
    EXPECT_TRUE(NamesOn(1).empty());
}

// One disk too small: said before the first byte, with what is missing. The earlier set of the
// same names that a split replaces counts as room.
TEST_F(DiskSplitTest, OneDiskTooSmallIsRefusedBeforeAByteAndWhatItReplacesCountsAsRoom) {
    mounts.MountDisk(Disk(1), 4 * kMiB);
    WriteFile(folder / "small.bin", PatternBytes(3 * kMiB, 2));
    const SplitResult refused = Split(folder / "film.avi", PartBytes{kMiB}, frontEnd, Manifest::Write, std::nullopt, Disk(1));
    EXPECT_EQ(refused, SplitOutcome::NoRoom);
    EXPECT_GT(refused.missingBytes, 10000000 - 4 * kMiB);
    EXPECT_TRUE(NamesOn(1).empty());
    EXPECT_EQ(SplitReport(refused).kind, ReportKind::Warning);

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(Split(folder / "small.bin", PartBytes{kMiB}, frontEnd, Manifest::Write, std::nullopt, Disk(1)), SplitOutcome::Done);
        EXPECT_EQ(NamesOn(1).size(), 6u);  // four parts, the last empty, the manifest and the index
    }
}

// The window's way: each next disk is asked for once the one written may go; a cancel ends
// the split, and the result says which disk holds which parts.
TEST_F(DiskSplitTest, TheNextDiskIsAskedForAndACancelTellsWhatTheDisksHold) {
    MountDisks(2, 4 * kMiB);
    mounts.MountDisk(Disk(3), 2 * kMiB);
    ScriptedPrompt prompt;
    prompt.folders = {Disk(2)};
    PromptedDisks disks(prompt, Disk(1));
    const SplitResult result = SplitOnto(disks);

    EXPECT_EQ(result, SplitOutcome::Cancelled);
    EXPECT_EQ(prompt.calls, (std::vector<std::string>{"prepare", "eject", "ask", "prepare", "eject", "ask"}));
    ASSERT_EQ(prompt.questions.size(), 2u);
    const NextDiskQuestion& first = prompt.questions.front();
    EXPECT_EQ(first.text, "Укажите место для части файла: film.004");
    EXPECT_EQ(first.lastPartPath, Disk(1) + "film.003");
    EXPECT_EQ(first.joinedPath, folder / "film.avi");
    ASSERT_TRUE(first.place);
    EXPECT_GT(first.place->bytes, kMiB);
    EXPECT_EQ(prompt.questions.back().text, "Укажите место для части файла: film.007");
    EXPECT_EQ(SplitReport(result).text, "Разрезка файла прервана. На дисках остались:\n" + Disk(1) + ": film.001 – film.003\n" +
                                            Disk(2) + ": film.004 – film.006");
    EXPECT_EQ(NamesOn(2), (std::vector<std::string>{"film.004", "film.005", "film.006", "film.crc", "film.par2"}));
    // The prompt's rule for the room: a disk of 2 MiB cannot take a part beside the set's files
    // once it holds one.
    EXPECT_EQ(PlaceRefusal(Disk(3), *first.place), "");
    WriteFile(Disk(3) + "other", PatternBytes(kMiB + 4096, 1));
    EXPECT_EQ(PlaceRefusal(Disk(3), *first.place).substr(0, 50), std::string("На этом диске не хватает места: нужно ещё").substr(0, 50));
    EXPECT_EQ(PlaceRefusal(folder / "nowhere", *first.place), "Указанной папки нет!");
}

// Parts that fill the first disk fit each next one of its size beside the set's files, as
// the prompt counts their room too.
TEST_F(DiskSplitTest, PartsThatFillADiskFitTheNextOfItsSize) {
    MountDisks(3, 4 * kMiB);
    ScriptedPrompt prompt;
    prompt.folders = {Disk(2), Disk(3)};
    PromptedDisks asked(prompt, Disk(1));
    ASSERT_EQ(SplitOnto(asked, std::nullopt, FillDisk{}), SplitOutcome::Done);
    ASSERT_EQ(prompt.questions.size(), 2u);
    for (int d = 1; d <= 3; ++d) EXPECT_EQ(NamesOn(d).size(), 3u);  // a part, the manifest, the index
    for (const std::string& name : NamesOn(2)) fs::remove(Disk(2) + name);
    EXPECT_EQ(PlaceRefusal(Disk(2), *prompt.questions[0].place), "");  // the window's prompt takes the empty disk
}

// A disk already written by this split is never the next one, nor a folder given twice, and
// folders on one file system share its room: this split's own parts would count as an
// earlier set's, to be written over, and the room twice.
TEST_F(DiskSplitTest, NoDiskIsTakenTwiceNorItsRoom) {
    MountDisks(2, 6 * kMiB);
    ScriptedPrompt prompt;
    prompt.folders = {Disk(1), Disk(2)};  // the disk just written offered again, then the next
    PromptedDisks asked(prompt, Disk(1));
    ASSERT_EQ(SplitOnto(asked), SplitOutcome::Done);
    ASSERT_EQ(prompt.questions.size(), 2u);  // asked again
    EXPECT_EQ(PlaceRefusal(Disk(1), *prompt.questions[0].place), "На этом диске уже есть части этой разрезки: укажите другой диск!");
    std::string joined;
    for (int k = 1; k <= 10; ++k) joined += ReadFile(Disk(k <= 5 ? 1 : 2) + PartName("film", k));
    EXPECT_TRUE(joined == content);

    for (int d = 1; d <= 2; ++d)
        for (const std::string& name : NamesOn(d)) fs::remove(Disk(d) + name);
    ListedDisks twice({Disk(1), Disk(1)});
    const SplitResult refused = SplitOnto(twice);
    EXPECT_EQ(refused, SplitOutcome::FolderGivenTwice);
    EXPECT_EQ(SplitReport(refused).text, "Папка " + Disk(1) + " указана дважды: каждый диск указывается один раз!");
    fs::create_directory(Disk(1) + "a");
    fs::create_directory(Disk(1) + "b");
    ListedDisks oneFileSystem({Disk(1) + "a/", Disk(1) + "b/"});
    EXPECT_EQ(SplitOnto(oneFileSystem), SplitOutcome::NoRoom);
    EXPECT_TRUE(fs::is_empty(Disk(1) + "a/"));
}

// A set cut anew in another size onto the same disks: every file of the earlier set on a disk
// is the split's to replace, whatever its numbers. Its parts count in the question and as room
// (no disk here holds both sets' parts), and afterwards each disk holds the new set's files
// alone, one the new set leaves empty none, so that the disks' files copied into one folder
// make the new set whole, nothing over, and join to the source.
TEST_F(DiskSplitTest, ASetCutAnewOntoTheSameDisksLeavesNothingOfTheEarlierOne) {
    MountDisks(4, 5 * kMiB);
    using Names = std::vector<std::string>;
    const Names set{"film.crc", "film.par2"};
    const struct {
        const char* name;
        std::vector<int> disks;  // in the order given
        std::int64_t partSize;
        std::int64_t partsThere;  // of the earlier set on them, as the question counts them
        std::vector<Names> parts;  // on disks 1 to 4
    } runs[] = {
        {"2 MiB parts onto three disks", {1, 2, 3}, 2 * kMiB, 0,
         {{"film.001", "film.002"}, {"film.003", "film.004"}, {"film.005"}, {}}},
        {"1 MiB parts onto the same three", {1, 2, 3}, kMiB, 5,
         {{"film.001", "film.002", "film.003", "film.004"}, {"film.005", "film.006", "film.007", "film.008"},
          {"film.009", "film.010"}, {}}},
        {"3 MiB parts onto all four, the empty one first: the last is left empty", {4, 1, 2, 3}, 3 * kMiB, 10,
         {{"film.002"}, {"film.003", "film.004"}, {}, {"film.001"}}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        confirmation.questions.clear();
        std::vector<std::string> folders;
        for (int d : run.disks) folders.push_back(Disk(d));
        ListedDisks disks(folders);
        ASSERT_EQ(SplitOnto(disks, std::nullopt, PartBytes{run.partSize}), SplitOutcome::Done);
        EXPECT_TRUE(notes.notes.empty()) << notes.notes.front();
        if (run.partsThere == 0) {
            EXPECT_TRUE(confirmation.questions.empty());
        } else {
            EXPECT_EQ(confirmation.questions, Names{PartsExistQuestion(folder / "film.avi", run.partsThere)});
        }
        const fs::path together = folder / ("together" + std::to_string(run.partSize));
        fs::create_directory(together);
        Names parts;
        for (int d = 1; d <= 4; ++d) {
            SCOPED_TRACE(d);
            Names expected = run.parts[d - 1];
            if (!expected.empty()) expected.insert(expected.end(), set.begin(), set.end());
            EXPECT_EQ(NamesOn(d), expected);
            for (const std::string& name : NamesOn(d)) {
                fs::copy_file(Disk(d) + name, together / name, fs::copy_options::overwrite_existing);
            }
            parts.insert(parts.end(), run.parts[d - 1].begin(), run.parts[d - 1].end());
        }
        // What a join and verify take from the folder: the whole set, and no part after it.
        const PartSet gathered = PartSet::Gather(together / "film.001");
        ASSERT_TRUE(gathered.Manifest().manifest);
        const PartSetCheck check = CheckPartSet(gathered, *gathered.Manifest().manifest);
        EXPECT_EQ(check.verdict, PartSetCheck::Verdict::Complete) << check.problemPart;
        EXPECT_EQ(check.partCount, static_cast<int>(parts.size()));
        EXPECT_TRUE(check.leftovers.empty());
        std::sort(parts.begin(), parts.end());
        std::string joined;
        for (const std::string& name : parts) joined += ReadFile(together / name);
        EXPECT_TRUE(joined == content);
    }
    // The next-disk prompt counts the room alike: a disk that the earlier set fills takes the
    // next part once the split's source tells whose set that is.
    PlaceWanted place{.bytes = 2 * kMiB + 8192, .largestFile = 2 * kMiB, .fileNames = {"film.005", "film.crc", "film.par2"}};
    EXPECT_NE(PlaceRefusal(Disk(2), place), "");
    place.sourcePath = folder / "film.avi";
    EXPECT_EQ(PlaceRefusal(Disk(2), place), "");
}

// FAT holds no file above 4 GiB - 1 byte: whatever size is asked, no part is larger there.
TEST_F(DiskSplitTest, OnFatNoPartIsLargerThanItsLargestFile) {
    const std::string script = R"(
        command -v mkfs.vfat >/dev/null || exit 77
        truncate -s 64M fat.img && mkfs.vfat -F 32 fat.img >/dev/null && mkdir -p fat || exit 1
        mount -o loop fat.img fat 2>/dev/null || exit 77
    )";
    const testing::ProgramResult made = testing::RunProgram({"sh", "-c", script}, folder.Path().string());
    if (made.exitCode == 77) GTEST_SKIP() << "no mkfs.vfat, or a loop mount is refused here";
    ASSERT_EQ(made.exitCode, 0) << made.err;
    testing::WriteSparseFile(folder / "big.iso", std::uintmax_t{5} << 30);
    TFileStream source = TFileStream::OpenForReading(folder / "big.iso");
    for (const PartSizing& sizing : {PartSizing{PartBytes{4697952000}}, PartSizing{PartCount{1}}}) {
        const SizedForDisks sized = SizeForDisks(sizing, source, source.Size(), {folder / "fat"}, Manifest::Write, std::nullopt);
        ASSERT_TRUE(sized.layout);
        EXPECT_EQ(sized.layout->partSize, kLargestFatFile);
        EXPECT_TRUE(sized.cutForFat);
    }
    // So is the split: the disk is too small, said with the parts as FAT would hold them.
    const SplitResult result = Split(folder / "big.iso", PartBytes{4697952000}, frontEnd, Manifest::Write, std::nullopt, folder / "fat");
    EXPECT_EQ(result, SplitOutcome::NoRoom);
    EXPECT_GT(result.missingBytes, (std::int64_t{5} << 30) - 64 * kMiB);
    testing::RunProgram({"umount", "fat"}, folder.Path().string());
}

// The same rule where no FAT can be mounted: the file system of a folder as statfs would tell
// it of a FAT disk.
class FatFolder final : public SystemCalls {
public:
    explicit FatFolder(std::string folder) : folder_(std::move(folder)) {}
    int Statfs(const char* path, struct statfs* status) override {
        const int result = SystemCalls::Statfs(path, status);
        if (result == 0 && std::string(path).starts_with(folder_)) status->f_type = 0x4d44;
        return result;
    }

private:
    std::string folder_;
};

TEST(FatDisk, NoPartIsLargerThanItsLargestFileWhateverTheSize) {
    TempFolder folder;
    fs::create_directory(folder / "fat");
    testing::WriteSparseFile(folder / "big.iso", std::uintmax_t{5} << 30);
    FatFolder fat(folder / "fat");
    const ScopedSystemCalls calls(fat);
    TFileStream source = TFileStream::OpenForReading(folder / "big.iso");
    const struct {
        const char* name;
        PartSizing sizing;
        std::int64_t partSize;
        bool cut;
    } rows[] = {
        {"a preset above it", PartBytes{4697952000}, kLargestFatFile, true},
        {"one part", PartCount{1}, kLargestFatFile, true},
        {"its own preset", PartBytes{kLargestFatFile}, kLargestFatFile, false},
        {"a size below it", PartBytes{kMiB}, kMiB, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const SizedForDisks sized = SizeForDisks(row.sizing, source, source.Size(), {folder / "fat"}, Manifest::Write, std::nullopt);
        ASSERT_TRUE(sized.layout);
        EXPECT_EQ(sized.layout->partSize, row.partSize);
        EXPECT_EQ(sized.cutForFat, row.cut);
    }
    const SizedForDisks filled = SizeForDisks(FillDisk{}, source, source.Size(), {folder / "fat"}, Manifest::Write, std::nullopt);
    ASSERT_TRUE(filled.layout);
    EXPECT_LE(filled.layout->partSize, kLargestFatFile);
}

}  // namespace
}  // namespace skarvel
