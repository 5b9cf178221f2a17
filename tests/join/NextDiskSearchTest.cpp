// SPDX-License-Identifier: GPL-3.0-or-later
// Where the next disk's part is looked for, over a mount table and disks given as text.

#include "join/NextDiskSearch.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace skarvel {
namespace {

// The disks as they stand before the next one comes: the system disk, the first stick.
const std::vector<MountEntry> kMounted = {
    {"/", "ext4", "/dev/vda1"},
    {"/media/user/STICK1", "vfat", "/dev/sdb1"},
};

// One case: the folder the last part was read from, the disks mounted since, the files on them,
// and the folder the part should be found in, or nullopt where none holds it.
struct FoundRow {
    const char* name;
    const char* lastPartFolder;  // physical, as the prompt gives it
    std::vector<MountEntry> added;
    std::set<std::string> files;  // the files on the disks that came
    std::optional<std::string> field;
};

// gtest prints a failing parameter through this; printing only the name keeps the report to the
// row's label.
void PrintTo(const FoundRow& row, std::ostream* out) { *out << row.name; }

const MountEntry kStick2{"/media/user/STICK2", "vfat", "/dev/sdc1"};
const MountEntry kCard{"/run/media/user/CARD", "exfat", "/dev/mmcblk0p1"};

class NextDiskSearchTest : public ::testing::TestWithParam<FoundRow> {};

// The path below the mount is taken from kMounted before the new disks come, then tried on each
// added disk. For "/home/user/films", which lies on "/", it is "home/user/films", so STICK2 is
// searched at "/media/user/STICK2/home/user/films/".
TEST_P(NextDiskSearchTest, FindsThePartOnANewDiskAtItsRootOrUnderTheLastPartsFolderPath) {
    const FoundRow& row = GetParam();
    const std::string below = FolderBelowMount(kMounted, row.lastPartFolder);
    // The file test answers from the row's set alone, so no real disk is touched and a file on the
    // old disk or elsewhere counts only as the row lists it.
    const FileTest isFile = [&](const std::string& path) { return row.files.contains(path); };
    EXPECT_EQ(FolderOfPartOnNewDisks(row.added, below, "movie.002", isFile), row.field);
}

// The rows name the test cases. They expect the root to be tried before the same path, the first
// new disk that holds the part to win, and the old disk and other folders never to be searched.
INSTANTIATE_TEST_SUITE_P(
    Rows, NextDiskSearchTest,
    ::testing::Values(
        FoundRow{"AtTheRoot", "/media/user/STICK1", {kStick2}, {"/media/user/STICK2/movie.002"},
                 "/media/user/STICK2/"},
        FoundRow{"UnderTheSamePath", "/media/user/STICK1/films/2024/", {kStick2},
                 {"/media/user/STICK2/films/2024/movie.002"}, "/media/user/STICK2/films/2024/"},
        FoundRow{"TheRootBeforeTheSamePath", "/media/user/STICK1/films", {kStick2},
                 {"/media/user/STICK2/films/movie.002", "/media/user/STICK2/movie.002"}, "/media/user/STICK2/"},
        FoundRow{"ThePathBelowTheSystemDisksRoot", "/home/user/films", {kStick2},
                 {"/media/user/STICK2/home/user/films/movie.002"}, "/media/user/STICK2/home/user/films/"},
        FoundRow{"AMountPointThatEndsInASlash", "/media/user/STICK1", {{"/mnt/", "vfat", "/dev/sdd1"}},
                 {"/mnt/movie.002"}, "/mnt/"},
        FoundRow{"TheFirstNewDiskThatHoldsIt", "/media/user/STICK1", {kStick2, kCard},
                 {"/run/media/user/CARD/movie.002"}, "/run/media/user/CARD/"},
        FoundRow{"ElsewhereOnTheDisk", "/media/user/STICK1/films", {kStick2},
                 {"/media/user/STICK2/other/movie.002", "/media/user/STICK2/films/movie.003"}, std::nullopt},
        FoundRow{"OnlyOnTheOldDisk", "/media/user/STICK1", {kStick2}, {"/media/user/STICK1/movie.002"},
                 std::nullopt},
        FoundRow{"NoNewDisk", "/media/user/STICK1", {}, {"/media/user/STICK2/movie.002"}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FolderBelowMount, IsThePathFromTheMountPointWithoutDelimitersAtItsEnds) {
    struct Case {
        std::vector<MountEntry> mounts;
        const char* folder;
        const char* below;
    };
    // "/media/user/STICK10/films" does not count as under the STICK1 mount, so it falls to "/" and
    // keeps its whole path. With no mounts the result is empty.
    const Case cases[] = {{kMounted, "/media/user/STICK1/films/2024/", "films/2024"},
                          {kMounted, "/media/user/STICK1", ""},
                          {kMounted, "/media/user/STICK1/", ""},
                          {kMounted, "/media/user/STICK10/films", "media/user/STICK10/films"},
                          {{}, "/media/user/STICK1/films", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(FolderBelowMount(c.mounts, c.folder), c.below);
    }
}

TEST(FirstRemovableMount, IsTheFirstDiskTheDesktopMountedForTheUser) {
    struct Case {
        const char* name;
        std::vector<MountEntry> mounts;
        const char* user;
        std::optional<std::string> found;
    };
    // These cases expect a disk under /media/<user> to be preferred over one under
    // /run/media/<user> even when it is listed later, as in MediaBeforeRunMedia. Another user's
    // disk and the system disk are not counted.
    const Case cases[] = {
        {"UnderMedia", {kMounted[0], kStick2}, "user", "/media/user/STICK2"},
        {"UnderRunMedia", {{"/run/media/anna/CARD", "exfat", "/dev/mmcblk0p1"}}, "anna", "/run/media/anna/CARD"},
        {"MediaBeforeRunMedia", {kCard, kStick2}, "user", "/media/user/STICK2"},
        {"AnotherUsersDisk", {kStick2}, "anna", std::nullopt},
        {"NoDisk", {kMounted[0]}, "user", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FirstRemovableMount(c.mounts, c.user), c.found);
    }
}

}  // namespace
}  // namespace skarvel
