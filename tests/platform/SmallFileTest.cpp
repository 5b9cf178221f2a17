// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SmallFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "base/Errors.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/TempFolder.h"

namespace skarvel {
namespace {

using testing::FaultySystemCalls;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// Each test gets a fresh folder, so Names() sees only what WriteFileInPlace left there. The calls
// only take effect and record renames and unlinks while a ScopedSystemCalls holds them.
class SmallFileTest : public ::testing::Test {
protected:
    // The names in the folder, so that a temporary file left behind shows.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    // What WriteFileInPlace raises, or nothing.
    std::string ErrorOfWriting(const std::string& content) {
        try {
            WriteFileInPlace(manifest, content);
        } catch (const Exception& error) {
            return error.what();
        }
        return "(no error)";
    }

    TempFolder folder;
    // This is built from folder, so folder must stay declared above it; members are set up in the
    // order they are declared.
    const std::string manifest = folder / "movie.crc";
    FaultySystemCalls calls;
};

// Each rename is recorded as "from -> to", and the part before " -> " is the temporary file's
// name.
TEST_F(SmallFileTest, TheContentIsWrittenBesideAndRenamedOverTheOldFile) {
    WriteFile(manifest, "old");
    {
        ScopedSystemCalls scope(calls);
        EXPECT_EQ(ErrorOfWriting("new"), "(no error)");
    }
    ASSERT_EQ(calls.renames.size(), 1u);
    const std::string from = calls.renames[0].substr(0, calls.renames[0].find(" -> "));
    EXPECT_EQ(calls.renames[0], from + " -> " + manifest);
    // The temporary file lies in the target's own folder. A rename moves a name only within one
    // file system, so a temporary file elsewhere could meet EXDEV.
    EXPECT_EQ(std::filesystem::path(from).parent_path(), folder.Path());
    EXPECT_NE(from, manifest);
    EXPECT_EQ(ReadFile(manifest), "new");
    EXPECT_EQ(Names(), std::vector<std::string>{"movie.crc"});
}

// The refusal is reported under the target's name, not the temporary file's.
TEST_F(SmallFileTest, ARefusedRenameIsTheCreateErrorAndKeepsTheOldFileAlone) {
    WriteFile(manifest, "old");
    calls.renameError = EACCES;
    {
        ScopedSystemCalls scope(calls);
        EXPECT_EQ(ErrorOfWriting("new"), "Cannot create file \"" + manifest + "\". Permission denied");
    }
    EXPECT_EQ(ReadFile(manifest), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"movie.crc"});  // the temporary file removed
}

// A rename and an unlink that both fail still give the rename's reason. There was no old file, and
// the rename never happened, so the target name stays absent.
TEST_F(SmallFileTest, ATemporaryFileThatCannotBeRemovedDoesNotHideTheRenamesError) {
    calls.renameError = EXDEV;
    calls.unlinkError = EIO;
    {
        ScopedSystemCalls scope(calls);
        EXPECT_EQ(ErrorOfWriting("new"), "Cannot create file \"" + manifest + "\". Invalid cross-device link");
    }
    ASSERT_EQ(calls.unlinks.size(), 1u);
    // The one unlink tried is of the very name the rename tried to move, which is the temporary
    // file.
    EXPECT_EQ(calls.renames, std::vector<std::string>{calls.unlinks[0] + " -> " + manifest});
    EXPECT_FALSE(std::filesystem::exists(manifest));
}

// The first write fails, so no rename is tried and the temporary file is gone as well, leaving the
// folder empty.
TEST_F(SmallFileTest, AFailedWriteLeavesNoTemporaryFileAndNoNewName) {
    calls.failWriteNumber = 1;
    {
        ScopedSystemCalls scope(calls);
        EXPECT_NE(ErrorOfWriting("new").find("Stream write error"), std::string::npos);
    }
    EXPECT_TRUE(calls.renames.empty());
    EXPECT_TRUE(Names().empty());
}

// With no file at the name, the removal raises nothing. Once a file is there, a refused unlink
// raises EFCreateError carrying the create text and the path.
TEST_F(SmallFileTest, RemovingANameThatIsNotThereIsNoErrorButARefusalIsTheCreateError) {
    EXPECT_NO_THROW(RemoveFileName(manifest));
    WriteFile(manifest, "old");
    calls.unlinkError = EACCES;
    ScopedSystemCalls scope(calls);
    try {
        RemoveFileName(manifest);
        FAIL() << "no error";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(error.Message(), "Cannot create file \"" + manifest + "\". Permission denied");
    }
}

}  // namespace
}  // namespace skarvel
