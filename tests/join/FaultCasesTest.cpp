// SPDX-License-Identifier: GPL-3.0-or-later
// What faults leave behind: a name planted where the manifest's temporary file goes, a split
// that fails or is stopped half way, a manifest that cannot be finished, sizes at the 64-bit
// limit, and what reaches the device before a command says done.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>

#include "base/Errors.h"
#include "checksum/Crc32.h"
#include "join/JoinEngine.h"
#include "set/PartSet.h"
#include "join/VerifySet.h"
#include "set/Manifest.h"
#include "set/PartNames.h"
#include "split/PartSize.h"
#include "split/SplitEngine.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/JoinRecorders.h"
#include "tests/support/Recorders.h"
#include "tests/support/TempFolder.h"

namespace skarvel {
namespace {

namespace fs = std::filesystem;
using testing::Exists;
using testing::FaultySystemCalls;
using testing::PatternBytes;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

std::uint32_t CrcOf(const std::string& bytes) { return Crc32(kCrc32OfNothing, bytes.data(), bytes.size()); }

// The names in the folder, sorted, with what each is: "f" a file, "l" a link, "p" a FIFO.
std::vector<std::string> Listing(const TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        const fs::file_status status = fs::symlink_status(entry.path());
        const char* kind = fs::is_symlink(status) ? "l " : fs::is_fifo(status) ? "p " : "f ";
        names.push_back(kind + entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class FaultCasesTest : public ::testing::Test {
protected:
    SplitOutcome SplitMovie(std::int64_t partSize) {
        SplitFrontEnd frontEnd{progress, messages, replace, notes};
        return Split(folder / "movie.avi", PartBytes{partSize}, frontEnd);
    }

    JoinResult JoinMovie() {
        JoinFrontEnd frontEnd = join.FrontEnd();
        return testing::JoinSet(folder / "movie.001", folder / "joined.avi", frontEnd);
    }

    Report VerifyMovie() {
        testing::RecordingProgress verifyProgress;
        testing::CountingMessages verifyMessages;
        return VerifyPartSet(folder / "movie.001", verifyProgress, verifyMessages, join.notes);
    }

    TempFolder folder;
    const std::string content = PatternBytes(250000);
    testing::RecordingProgress progress;
    testing::CountingMessages messages;
    testing::ScriptedConfirmation replace;
    testing::RecordingNotes notes;
    testing::ScriptedJoinFrontEnd join;
};

// Whatever lies at the temporary name is left as it is; the manifest gets another name.
TEST_F(FaultCasesTest, APlantedTemporaryNameIsNeverWrittenThroughNorRemoved) {
    struct Plant {
        const char* name;
        std::function<void(const std::string& at, const std::string& victim)> plant;
        const char* kind;
    };
    const Plant plants[] = {
        {"symbolic link", [](const std::string& at, const std::string& victim) { fs::create_symlink(victim, at); }, "l "},
        {"hard link", [](const std::string& at, const std::string& victim) { fs::create_hard_link(victim, at); }, "f "},
        {"FIFO", [](const std::string& at, const std::string&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, "p "},
    };
    for (const Plant& p : plants) {
        SCOPED_TRACE(p.name);
        TempFolder here;
        WriteFile(here / "movie.avi", content);
        WriteFile(here / "victim.txt", "precious");
        FaultySystemCalls calls;
        std::string planted;
        calls.beforeExclusiveCreate = [&](const std::string& at) {
            if (!planted.empty()) return;
            planted = fs::path(at).filename().string();
            p.plant(at, here / "victim.txt");
        };
        SplitFrontEnd frontEnd{progress, messages, replace, notes};
        {
            ScopedSystemCalls scope(calls);
            EXPECT_EQ(Split(here / "movie.avi", PartBytes{100000}, frontEnd), SplitOutcome::Done);
        }
        EXPECT_LE(planted.size(), 30u);
        EXPECT_EQ(ReadFile(here / "victim.txt"), "precious");
        EXPECT_EQ(ReadFile(here / "movie.crc"),
                  "filename=movie.avi\r\nsize=250000\r\ncrc32=" + DigestHex(Crc32Digest(CrcOf(content))) + "\r\n");
        std::vector<std::string> expected{p.kind + planted, "f movie.001", "f movie.002", "f movie.003",
                                          "f movie.avi",    "f movie.crc", "f movie.par2", "f victim.txt"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Listing(here), expected);
    }
}

// A name of 251 bytes has parts of 255; the manifest's temporary name stays short.
TEST_F(FaultCasesTest, ALongSourceNameStillGetsItsManifest) {
    const std::string name(251, 'n');
    WriteFile(folder / name, "abc");
    SplitFrontEnd frontEnd{progress, messages, replace, notes};
    EXPECT_EQ(Split(folder / name, PartBytes{2}, frontEnd), SplitOutcome::Done);
    EXPECT_EQ(ParseManifest(ReadFile(folder / (name + ".crc"))), (PartSetManifest{name, 3, Crc32Digest(CrcOf("abc"))}));
}

// A split that ends early leaves the parts it wrote and a manifest without its CRC-32: a
// later join and verify refuse the set and say that its split did not finish.
TEST_F(FaultCasesTest, AfterAFailedOrStoppedSplitNoJoinNorVerifyReportsSuccess) {
    struct Case {
        const char* name;
        std::function<void(FaultySystemCalls&, testing::CountingMessages&)> fault;
        std::size_t wholeParts;  // the parts left whole, from the first
    };
    const std::string unfinished = "filename=movie.avi\r\nsize=250000\r\n";
    const Case cases[] = {
        {"full disk in the second part",
         [&](FaultySystemCalls& c, auto&) { c.diskSpace = std::ssize(unfinished) + 130000; }, 1},
        {"EIO in the second part", [](FaultySystemCalls& c, auto&) {
             c.declineCopyFileRange = c.declineSendFile = true;
             c.failWriteNumber = 1 + 2 + 1;  // the manifest, the first part's two buffers, then one more
         }, 1},
        {"third part cannot be created", [](FaultySystemCalls& c, auto&) { c.failCreateNumber = 4; }, 2},
        // Every part whole, killed before the CRC-32 is added: the set is still not taken.
        {"killed before the manifest is finished", [](FaultySystemCalls&, auto&) {}, 3},
        {"stopped", [](FaultySystemCalls&, testing::CountingMessages& m) { m.stopAfter = 2; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder here;
        WriteFile(here / "movie.avi", content);
        FaultySystemCalls calls;
        testing::CountingMessages stops;
        c.fault(calls, stops);
        const bool killedLate = std::string(c.name) == "killed before the manifest is finished";
        SplitFrontEnd frontEnd{progress, stops, replace, notes};
        SplitOutcome outcome = SplitOutcome::Done;
        {
            ScopedSystemCalls scope(calls);
            try {
                outcome = Split(here / "movie.avi", PartBytes{100000}, frontEnd);
            } catch (const Exception&) {
                outcome = SplitOutcome::PartSizeInvalid;  // failed
            }
        }
        if (killedLate) WriteFile(here / "movie.crc", unfinished);  // what the kill leaves
        for (std::size_t k = 1; k <= c.wholeParts; ++k) {
            const std::size_t from = (k - 1) * 100000;
            EXPECT_EQ(ReadFile(PartName(here / "movie.avi", static_cast<std::int64_t>(k))),
                      content.substr(from, std::min<std::size_t>(100000, content.size() - from)));
        }
        if (std::string(c.name) == "stopped") {
            EXPECT_EQ(outcome, SplitOutcome::Stopped);
            EXPECT_EQ(Listing(here), std::vector<std::string>{"f movie.avi"});
            continue;
        }
        EXPECT_EQ(ReadFile(here / "movie.crc"), unfinished);
        JoinFrontEnd joinFrontEnd = join.FrontEnd();
        const JoinResult joined = testing::JoinSet(here / "movie.001", here / "joined.avi", joinFrontEnd);
        // Whatever parts it left, the set says its split did not finish.
        const std::string refused = "movie.avi";
        EXPECT_EQ(joined.outcome, JoinOutcome::SplitUnfinished);
        EXPECT_EQ(joined.part, refused);
        EXPECT_FALSE(Exists(here / "joined.avi"));
        testing::CountingMessages verifyMessages;
        const Report verified = VerifyPartSet(here / "movie.001", progress, verifyMessages, join.notes);
        EXPECT_EQ(verified.kind, ReportKind::Warning);
        EXPECT_NE(verified.text.find(refused), std::string::npos) << verified.text;
    }
}

// Parts that fill the disk to the last byte: the split is done; only the manifest is missing,
// which the note says, and nothing temporary stays.
TEST_F(FaultCasesTest, AManifestThatCannotBeFinishedLeavesADoneSplitAndANote) {
    WriteFile(folder / "movie.avi", content);
    FaultySystemCalls calls;
    calls.diskSpace = std::ssize(std::string("filename=movie.avi\r\nsize=250000\r\n")) + 250000;
    {
        ScopedSystemCalls scope(calls);
        EXPECT_EQ(SplitMovie(100000), SplitOutcome::Done);
    }
    // The recovery files come before the manifest's CRC-32, and do not fit either.
    ASSERT_EQ(notes.notes.size(), 2u);
    EXPECT_EQ(notes.notes[0].rfind("Файлы восстановления movie.par2 не записаны: ", 0), 0u) << notes.notes[0];
    EXPECT_EQ(notes.notes[1].rfind("Файл контрольной суммы movie.crc не записан: ", 0), 0u) << notes.notes[1];
    EXPECT_EQ(Listing(folder), (std::vector<std::string>{"f movie.001", "f movie.002", "f movie.003", "f movie.avi"}));
    EXPECT_EQ(JoinMovie().outcome, JoinOutcome::Done);
    EXPECT_EQ(ReadFile(folder / "joined.avi"), content);
}

// The sizes are compared with what is left of the set, never summed past the 64-bit limit.
TEST_F(FaultCasesTest, PartSizesNearTheLimitDoNotOverflowTheCheck) {
    constexpr std::int64_t kHuge = (std::int64_t{1} << 62) + (std::int64_t{1} << 61);
    WriteFile(folder / "movie.001", "");
    WriteFile(folder / "movie.002", "");
    FaultySystemCalls calls;
    calls.reportedSizes = {{folder / "movie.001", kHuge}, {folder / "movie.002", kHuge}};
    ScopedSystemCalls scope(calls);
    const PartSetCheck check = CheckPartSet(PartSet::Gather(folder / "movie.001"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(check.verdict, PartSetCheck::Verdict::PartDoesNotFit);
    EXPECT_EQ(check.problemPart, "movie.002");
}

TEST_F(FaultCasesTest, ACountOfPartsCutsAsCoreutilsSplitDoes) {
    struct Case {
        std::int64_t size;
        std::int64_t count;
        std::vector<std::uintmax_t> parts;
    };
    const Case cases[] = {
        {10000000, 4, {2500000, 2500000, 2500000, 2500000}},
        {10, 4, {2, 2, 2, 4}},
        {3, 4, {1, 1, 1, 0}},
        {0, 2, {0, 0}},
        {13, 1, {13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " in " + std::to_string(c.count));
        TempFolder here;
        testing::WriteSparseFile(here / "data", static_cast<std::uintmax_t>(c.size));
        SplitFrontEnd frontEnd{progress, messages, replace, notes};
        EXPECT_EQ(Split(here / "data", PartCount{c.count}, frontEnd, Manifest::Write),
                  SplitOutcome::Done);
        std::vector<std::uintmax_t> sizes;
        for (std::int64_t k = 1; Exists(PartName(here / "data", k)); ++k) sizes.push_back(fs::file_size(PartName(here / "data", k)));
        EXPECT_EQ(sizes, c.parts);
        JoinFrontEnd joinFrontEnd = join.FrontEnd();
        EXPECT_EQ(testing::JoinSet(here / "data.001", here / "back", joinFrontEnd)
                      .outcome,
                  JoinOutcome::Done);
    }
}

// Every part (through one commit of their file system), the recovery index, the manifest and
// the joined file are flushed before the command ends, the folder after a rename, and the
// manifest gets its CRC-32 only after the parts and the index.
TEST_F(FaultCasesTest, DoneComesOnlyAfterEveryFileWrittenIsOnTheDevice) {
    WriteFile(folder / "movie.avi", content);
    FaultySystemCalls calls;
    SplitFrontEnd frontEnd{progress, messages, replace, notes};
    {
        ScopedSystemCalls scope(calls);
        EXPECT_EQ(Split(folder / "movie.avi", PartBytes{100000}, frontEnd), SplitOutcome::Done);
    }
    const std::string real = fs::canonical(folder.Path()).string();
    ASSERT_EQ(calls.flushes.size(), 6u);
    EXPECT_EQ(calls.flushes[0].rfind("fdatasync " + real + "/.skarvel-", 0), 0u) << calls.flushes[0];
    EXPECT_EQ(calls.flushes[3].rfind("fdatasync " + real + "/.skarvel-", 0), 0u) << calls.flushes[3];
    EXPECT_EQ(std::vector<std::string>({calls.flushes[1], calls.flushes[2], calls.flushes[4], calls.flushes[5]}),
              (std::vector<std::string>{"fsync " + real, "syncfs " + real + "/movie.001", "fsync " + real,
                                        "fdatasync " + real + "/movie.crc"}));

    calls.flushes.clear();
    {
        ScopedSystemCalls scope(calls);
        EXPECT_EQ(JoinMovie().outcome, JoinOutcome::Done);
    }
    // The note that the join is unfinished is on the device before the joined file is
    // created, and its removal after the joined file is.
    ASSERT_EQ(calls.flushes.size(), 5u);
    EXPECT_EQ(calls.flushes[0].rfind("fdatasync " + real + "/.skarvel-", 0), 0u) << calls.flushes[0];
    EXPECT_EQ(std::vector<std::string>(calls.flushes.begin() + 1, calls.flushes.end()),
              (std::vector<std::string>{"fsync " + real, "fdatasync " + real + "/joined.avi", "fsync " + real,
                                        "fsync " + real}));
    EXPECT_FALSE(fs::exists(folder / "joined.avi.unfinished"));
}

}  // namespace
}  // namespace skarvel
