// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileSizeQuery.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/FileStream.h"
#include "platform/Paths.h"
#include "tests/support/TempFolder.h"

namespace skarvel {
namespace {

using testing::TempFolder;
using testing::WriteFile;

TEST(FileSizeQuery, MeasuresFilesFoldersAndNothing) {
    TempFolder folder;
    WriteFile(folder / "movie.001", std::string(1234, 'x'));
    WriteFile(folder / "[odd].txt", "abc");
    std::filesystem::create_directory(folder / "films");

    EXPECT_EQ(FileSizeQuery(folder / "movie.001"), 1234);
    EXPECT_EQ(FileSizeQuery(folder / "films"), 0);
    EXPECT_EQ(FileSizeQuery(folder / "missing"), -1);
    EXPECT_EQ(FileSizeQuery(""), -1);
    EXPECT_EQ(FileSizeQuery(folder / "[odd].txt"), 3);  // brackets are no wildcards
    EXPECT_EQ(FileSizeQuery(folder / "movie.*"), 1234);
    EXPECT_EQ(FileSizeQuery(folder / "movie.00?"), 1234);
    EXPECT_EQ(FileSizeQuery(folder / "[odd]*"), 3);
    EXPECT_EQ(FileSizeQuery(folder / "none.*"), -1);
}

TEST(FileSizeQuery, ARelativePathResolvesAgainstTheCurrentDirectory) {
    TempFolder folder;
    WriteFile(folder / "a.avi", "12345");
    testing::ScopedCurrentDirectory inside(folder.Path());
    EXPECT_EQ(FileSizeQuery("a.avi"), 5);
}

// The window leaves the process's directory for "/" at its start, so that it holds no disk,
// and keeps the directory as its own: relative paths mean what they meant.
TEST(CurrentDirectory, OnceTheProcessHasLeftItRelativePathsStillCountFromIt) {
    TempFolder folder;
    WriteFile(folder / "a.avi", "12345");
    testing::ScopedCurrentDirectory inside(folder.Path());
    LeaveProcessDirectory();
    EXPECT_EQ(std::filesystem::current_path(), "/");
    EXPECT_EQ(CurrentDirectory(), std::filesystem::canonical(folder.Path()).string());
    EXPECT_EQ(FileSizeQuery("a.avi"), 5);
    EXPECT_EQ(FileSizeQuery("a.*"), 5);
    EXPECT_EQ(AbsolutePath("a.avi"), std::filesystem::canonical(folder.Path()).string() + "/a.avi");
    TFileStream relative = TFileStream::OpenForReading("a.avi");
    EXPECT_EQ(relative.Size(), 5);
    EXPECT_EQ(EnterFolder("no such folder"), ENOENT);
    SetCurrentDirectory(folder.Path().string());  // what readings of a file list do
}

}  // namespace
}  // namespace skarvel
