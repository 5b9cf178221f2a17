#include "platform/FileSizeQuery.h"

#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
}  // namespace skarvel
