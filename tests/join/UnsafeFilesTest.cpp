// SPDX-License-Identifier: GPL-3.0-or-later
// Links, FIFOs, devices and failing look-ups met by a split or a join: each is refused with
// the error that names it, nothing blocks, nothing is reported as done over wrong data, and
// every input file stays as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>

#include "base/Errors.h"
#include "join/JoinEngine.h"
#include "split/SplitEngine.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/JoinRecorders.h"
#include "tests/support/Recorders.h"
#include "tests/support/TempFolder.h"

namespace skarvel {
namespace {

namespace fs = std::filesystem;
using testing::Exists;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

struct FileCase {
    const char* name;
    // Lays out the folder ("m.avi" is the file to split, "m.001"... the parts to join).
    std::function<void(const TempFolder&)> layOut;
    bool split;  // else a join from m.001 into m.avi
    // The error, with "%" for the folder; empty when the engine must end without one.
    std::string error;
    JoinOutcome joinOutcome = JoinOutcome::Done;
    std::function<void(testing::FaultySystemCalls&, const TempFolder&)> faults = {};
};

void PrintTo(const FileCase& row, std::ostream* out) { *out << row.name; }

void MakeFifo(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }

void ThreePartSource(const TempFolder& folder) { WriteFile(folder / "m.avi", std::string(3000, 's')); }

void ThreeParts(const TempFolder& folder) {
    WriteFile(folder / "m.001", "one,");
    WriteFile(folder / "m.002", "two,");
    WriteFile(folder / "m.003", "three");
}

std::map<std::string, std::string> Snapshot(const TempFolder& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        const fs::file_status status = fs::symlink_status(entry.path());
        const std::string name = entry.path().filename().string();
        if (fs::is_symlink(status)) {
            files[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (fs::is_regular_file(status)) {
            files[name] = ReadFile(entry.path().string());
        } else {
            files[name] = "(special)";
        }
    }
    return files;
}

class UnsafeFilesTest : public ::testing::TestWithParam<FileCase> {
protected:
    std::string Expanded(std::string text) const {
        for (std::size_t at; (at = text.find('%')) != std::string::npos;) text.replace(at, 1, folder.Path().string());
        return text;
    }

    TempFolder folder;
};

TEST_P(UnsafeFilesTest, IsRefusedWithItsErrorAndLeavesTheInputsAlone) {
    const FileCase& row = GetParam();
    row.layOut(folder);
    const std::map<std::string, std::string> before = Snapshot(folder);
    testing::UnflushedSystemCalls calls;  // durability is no part of it
    if (row.faults) row.faults(calls, folder);
    ScopedSystemCalls scope(calls);

    std::string error;
    JoinOutcome joinOutcome = JoinOutcome::Done;
    try {
        if (row.split) {
            testing::RecordingProgress progress;
            testing::CountingMessages messages;
            testing::ScriptedConfirmation replace;
            NoNotes notes;
            SplitFrontEnd frontEnd{progress, messages, replace, notes};
            EXPECT_EQ(Split(folder / "m.avi", PartBytes{1024}, frontEnd), SplitOutcome::Done);
        } else {
            testing::ScriptedJoinFrontEnd scripted;
            JoinFrontEnd frontEnd = scripted.FrontEnd();
            joinOutcome = testing::JoinSet(folder / "m.001", folder / "m.avi", frontEnd).outcome;
        }
    } catch (const Exception& failure) {
        error = failure.what();
    }
    EXPECT_EQ(error, Expanded(row.error));
    EXPECT_EQ(joinOutcome, row.joinOutcome);
    // The inputs are as they were: a split's source, a join's every file. (A split may
    // replace older parts of its name: the user said it may.)
    std::map<std::string, std::string> after = Snapshot(folder);
    for (const auto& [name, content] : before) {
        SCOPED_TRACE(name);
        if (!row.split || name == "m.avi") {
            EXPECT_EQ(after[name], content);
        }
    }
    EXPECT_FALSE(Exists(folder / "m.004"));  // no stray part
}

const FileCase kFileCases[] = {
    // A link at a part's name is replaced itself: the part it led to is written as its own.
    {"SplitOverALinkToALaterPart",
     [](const TempFolder& f) {
         ThreePartSource(f);
         WriteFile(f / "m.003", "stale");
         fs::create_symlink(f / "m.003", f / "m.002");
     },
     true, ""},
    {"SplitOverTwoHardLinksOfOneFile",
     [](const TempFolder& f) {
         ThreePartSource(f);
         WriteFile(f / "m.002", "stale");
         fs::create_hard_link(f / "m.002", f / "m.003");
     },
     true, "Cannot create file \"%/m.003\". Файл уже используется"},
    {"SplitOfAFifo", [](const TempFolder& f) { MakeFifo(f / "m.avi"); }, true,
     "Cannot open file \"%/m.avi\". Not a regular file"},
    {"SplitOfACharacterDevice", [](const TempFolder& f) { fs::create_symlink("/dev/zero", f / "m.avi"); }, true,
     "Cannot open file \"%/m.avi\". Not a regular file"},
    {"SplitOntoAFifo",
     [](const TempFolder& f) {
         ThreePartSource(f);
         MakeFifo(f / "m.002");
     },
     true, "Cannot create file \"%/m.002\". Not a regular file"},
    {"SplitOntoALinkToADevice",
     [](const TempFolder& f) {
         ThreePartSource(f);
         fs::create_symlink("/dev/null", f / "m.001");
     },
     true, ""},
    {"SplitWhoseSourceCannotBeStatted", ThreePartSource, true, "Cannot open file \"%/m.avi\". Input/output error",
     JoinOutcome::Done, [](testing::FaultySystemCalls& calls, const TempFolder&) { calls.failFstatNumber = 1; }},
    {"SplitWhosePartCannotBeStatted", ThreePartSource, true, "Cannot create file \"%/m.001\". Input/output error",
     JoinOutcome::Done,
     // The source's own look-up and its size come first, then the manifest's.
     [](testing::FaultySystemCalls& calls, const TempFolder&) { calls.failFstatNumber = 4; }},
    {"JoinOfAFifoPart",
     [](const TempFolder& f) {
         WriteFile(f / "m.001", "one,");
         MakeFifo(f / "m.002");
     },
     false, "Cannot open file \"%/m.002\". Not a regular file"},
    {"JoinOntoAFifo",
     [](const TempFolder& f) {
         ThreeParts(f);
         MakeFifo(f / "m.avi");
     },
     false, "Cannot create file \"%/m.avi\". Not a regular file"},
    {"JoinOntoADanglingLinkToTheNextPart",
     [](const TempFolder& f) {
         ThreeParts(f);
         fs::create_symlink("m.004", f / "m.avi");
     },
     false, "", JoinOutcome::JoinedNameIsAPart},
    {"JoinOntoALinkToAPart",
     [](const TempFolder& f) {
         ThreeParts(f);
         fs::create_symlink(f / "m.002", f / "m.avi");
     },
     false, "", JoinOutcome::JoinedNameIsAPart},
    {"JoinWhosePartCannotBeLookedUp", ThreeParts, false, "Cannot open file \"%/m.002\". Permission denied",
     JoinOutcome::Done,
     [](testing::FaultySystemCalls& calls, const TempFolder& f) { calls.lookupErrors[f / "m.002"] = EACCES; }},
    {"JoinWhosePartLooksUpWithAnIoError", ThreeParts, false, "Cannot open file \"%/m.003\". Input/output error",
     JoinOutcome::Done,
     [](testing::FaultySystemCalls& calls, const TempFolder& f) { calls.lookupErrors[f / "m.003"] = EIO; }},
    {"JoinOfALinkLoop",
     [](const TempFolder& f) {
         WriteFile(f / "m.001", "one,");
         fs::create_symlink("m.002", f / "m.002");
     },
     false, "Cannot open file \"%/m.002\". Too many levels of symbolic links"},
    {"JoinWhoseFirstPartCannotBeStatted", ThreeParts, false, "Cannot open file \"%/m.001\". Input/output error",
     JoinOutcome::Done, [](testing::FaultySystemCalls& calls, const TempFolder&) { calls.failFstatNumber = 1; }},
};

INSTANTIATE_TEST_SUITE_P(Rows, UnsafeFilesTest, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace skarvel
