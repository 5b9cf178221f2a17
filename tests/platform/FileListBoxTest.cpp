// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileListBox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/Errors.h"
#include "platform/Paths.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/TempFolder.h"

namespace skarvel {
namespace {

using Names = std::vector<std::string>;
using testing::TempFolder;
using testing::WriteFile;

// movie.001, MOVIE.002, movie.avi, other.txt, a read-only ro.001, фильм.001, a hidden
// .movie.003 and a folder sub.001 with a file of its own.
class FileListBoxTest : public ::testing::Test {
protected:
    // ro.001 is made read-only to show that "*" still lists it. sub.001 has a name matching the
    // masks but is a folder, and holds its own file.
    FileListBoxTest() {
        for (const char* name : {"movie.001", "MOVIE.002", "movie.avi", "other.txt", "ro.001", "фильм.001",
                                 ".movie.003"}) {
            WriteFile(folder / name, "x");
        }
        ::chmod((folder / "ro.001").c_str(), 0444);
        std::filesystem::create_directory(folder / "sub.001");
        WriteFile(folder / "sub.001/inner.001", "x");
    }

    // The canonical form is used because Directory() and CurrentDirectory() are compared with it.
    std::string Folder() const { return std::filesystem::canonical(folder.Path()).string(); }

    TempFolder folder;
    // Members are destroyed in reverse order, so the current directory is put back before the
    // temporary folder is deleted. Tests here move the current directory to "/" or into the
    // folder.
    testing::ScopedCurrentDirectory restore{std::filesystem::current_path()};
    TFileListBox list;
};

struct MaskRow {
    const char* name;
    const char* mask;
    Names listed;
};

void PrintTo(const MaskRow& row, std::ostream* out) { *out << row.name; }

class FileListBoxMaskTest : public FileListBoxTest, public ::testing::WithParamInterface<MaskRow> {};

// Items are compared as a sequence, so each row lists its files in the order Items gives them.
TEST_P(FileListBoxMaskTest, ListsMatchingFilesOnly) {
    list.SetDirectory(Folder());
    list.SetMask(GetParam().mask);
    EXPECT_EQ(list.Items(), GetParam().listed);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FileListBoxMaskTest,
    ::testing::Values(
        MaskRow{"EverythingButFoldersAndHidden", "*",
                {"movie.001", "MOVIE.002", "movie.avi", "other.txt", "ro.001", "фильм.001"}},
        MaskRow{"PartsOfOneName", "movie.*", {"movie.001", "MOVIE.002", "movie.avi"}},
        MaskRow{"QuestionMarkIsOneCharacter", "movie.00?", {"movie.001", "MOVIE.002"}},
        MaskRow{"ExactNameAnyCase", "Movie.002", {"MOVIE.002"}},
        MaskRow{"SeveralMasks", "*.txt;ro.*", {"other.txt", "ro.001"}},
        MaskRow{"CyrillicAnyCase", "ФИЛЬМ.*", {"фильм.001"}},
        MaskRow{"QuestionMarkTakesAWholeCharacter", "?ильм.001", {"фильм.001"}},
        MaskRow{"NoMatch", "none.*", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Neither SetDirectory nor SetMask reads at first, so new.001, written afterwards, is counted.
// After that, only a change reads. "NEW.*" differs in text, so it reads and matches
// case-insensitively. Update reads again without a change.
TEST_F(FileListBoxTest, ReadsNothingUntilFirstCountedThenAtEveryChange) {
    list.SetDirectory(Folder());
    list.SetMask("new.*");
    WriteFile(folder / "new.001", "x");
    EXPECT_EQ(list.Count(), 1);  // the first count reads

    WriteFile(folder / "new.002", "x");
    EXPECT_EQ(list.Count(), 1);  // no change, no reading
    list.SetMask("new.*");
    EXPECT_EQ(list.Count(), 1);  // the same mask is no change
    list.SetMask("NEW.*");
    EXPECT_EQ(list.Count(), 2);  // a new mask reads at once
    WriteFile(folder / "new.003", "x");
    list.Update();
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(FileListBoxTest, EveryReadingMakesItsFolderCurrent) {
    list.SetDirectory(Folder());
    std::filesystem::current_path("/");
    list.Update();
    EXPECT_EQ(CurrentDirectory(), Folder());
}

// The first count made disk current, so the process leaves it before the folder is removed. The
// next change then reads at once and fails with code 2 and "File not found".
TEST_F(FileListBoxTest, OnceCountedAChangeReadsInAFolderThatMayBeGone) {
    std::filesystem::create_directory(folder / "disk");
    list.SetDirectory(Folder() + "/disk");
    list.Count();
    std::filesystem::current_path(Folder());
    std::filesystem::remove(folder / "disk");  // another disk in the drive
    try {
        list.SetMask("movie.002");
        FAIL() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_STREQ(error.what(), "File not found");
        EXPECT_EQ(error.Code(), 2);
    }
}

// The third name is 300 characters long, longer than a file system allows one name to be. A
// regular file used as a folder also gives "Invalid filename".
TEST_F(FileListBoxTest, FoldersThatCannotBeEnteredRaiseTheirInputOutputError) {
    struct Case {
        std::string folder;
        std::string text;
    };
    const Case cases[] = {{Folder() + "/missing", "File not found"},
                          {Folder() + "/movie.001", "Invalid filename"},
                          {Folder() + "/" + std::string(300, 'n'), "Invalid filename"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        try {
            list.SetDirectory(c.folder);
            FAIL() << "no error";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.what(), c.text);
        }
    }
}

// Each pass builds its own FaultySystemCalls, so the reading fails only with that pass's errno,
// and only while `scope` lives.
TEST_F(FileListBoxTest, AFolderThatCannotBeReadRaisesTheInputOutputErrorOfItsReason) {
    list.SetDirectory(Folder());
    for (const auto& [error, text] : {std::pair{EACCES, "File access denied"}, std::pair{EIO, "I/O error 5"}}) {
        SCOPED_TRACE(text);
        testing::FaultySystemCalls calls;
        calls.readDirectoryError = error;
        ScopedSystemCalls scope(calls);
        try {
            list.Update();
            FAIL() << "no error";
        } catch (const EInOutError& failure) {
            EXPECT_STREQ(failure.what(), text);
        }
    }
}

struct PointRow {
    const char* name;
    const char* text;      // "%" stands for the test's folder
    const char* mask;      // the mask before
    const char* directory; // afterwards, "%" again
    const char* maskAfter;
    const char* selected;
};

void PrintTo(const PointRow& row, std::ostream* out) { *out << row.name; }

class FileListBoxPointTest : public FileListBoxTest, public ::testing::WithParamInterface<PointRow> {
protected:
    // Only the first '%' is replaced.
    std::string Expand(const char* text) const {
        std::string expanded = text;
        if (const auto at = expanded.find('%'); at != std::string::npos) expanded.replace(at, 1, Folder());
        return expanded;
    }
};

// The list starts at "/" with the row's mask before the path is applied. For example,
// "%/other.txt" under "movie.*" is not listed, so it becomes the mask and is also selected.
TEST_P(FileListBoxPointTest, MovesAsAFileFieldWouldDirectIt) {
    const PointRow& row = GetParam();
    list.SetDirectory("/");
    list.SetMask(row.mask);
    list.ApplyFilePath(Expand(row.text));
    EXPECT_EQ(list.Directory(), Expand(row.directory));
    EXPECT_EQ(list.Mask(), row.maskAfter);
    EXPECT_EQ(list.FileName(), row.selected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FileListBoxPointTest,
    ::testing::Values(
        PointRow{"EmptyTextStays", "", "*", "/", "*", ""},
        PointRow{"TrailingSlashNamesAFolder", "%/", "*", "%", "*", ""},
        PointRow{"LastNameWithoutSlashIsAFolder", "%/sub.001", "*", "%/sub.001", "*", ""},
        PointRow{"WildcardBecomesTheMask", "%/movie.*", "*", "%", "movie.*", ""},
        PointRow{"ListedFileIsSelected", "%/movie.001", "movie.*", "%", "movie.*", "movie.001"},
        PointRow{"UnlistedFileBecomesTheMask", "%/other.txt", "movie.*", "%", "other.txt", "other.txt"},
        PointRow{"HiddenFileBecomesTheMask", "%/.movie.003", "*", "%", ".movie.003", ".movie.003"},
        PointRow{"RootFolder", "/", "*", "/", "*", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed path leaves the list's folder as it was.
TEST_F(FileListBoxTest, PointingAtANameThatIsNeitherFileNorFolderFails) {
    list.SetDirectory(Folder());
    EXPECT_THROW(list.ApplyFilePath(Folder() + "/missing/deeper"), EInOutError);
    EXPECT_EQ(list.Directory(), Folder());
}

// "sub.001" resolves against the list's folder, not against the process's current "/".
TEST_F(FileListBoxTest, ARelativeFolderCountsFromTheListsFolder) {
    list.SetDirectory(Folder());
    std::filesystem::current_path("/");
    list.ApplyFilePath("sub.001");
    EXPECT_EQ(list.Directory(), Folder() + "/sub.001");
    list.SetMask("*.001");
    EXPECT_EQ(list.Items(), Names{"inner.001"});
}

// The link names the same folder, so there is no reading. The removed movie.avi is still counted
// among the 6, and Directory stays the canonical path.
TEST_F(FileListBoxTest, TheSameFolderByAnotherNameDoesNotMove) {
    std::filesystem::create_directory_symlink(folder.Path(), folder / "link");
    list.SetDirectory(Folder());
    list.Count();
    std::filesystem::remove(folder / "movie.avi");
    list.SetDirectory(Folder() + "/link/");  // the same folder: no reading
    EXPECT_EQ(list.Count(), 6);
    EXPECT_EQ(list.Directory(), Folder());
}

}  // namespace
}  // namespace skarvel
