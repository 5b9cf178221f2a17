// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MountTable.h"

#include <gtest/gtest.h>

namespace skarvel {
namespace {

// As the kernel writes it: a blank in a mount point is \040, a later mount on the same
// point hides the earlier one.
constexpr const char* kMountInfo =
    "22 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
    "25 22 0:23 / /proc rw,nosuid shared:12 - proc proc rw\n"
    "30 22 0:25 / /media rw shared:14 - tmpfs tmpfs rw\n"
    "41 30 11:0 / /media/cd rw,nosuid shared:20 - iso9660 /dev/sr0 ro\n"
    "42 30 11:1 / /media/My\\040Disc ro shared:21 master:3 - udf /dev/sr1 ro\n"
    "43 30 8:17 / /media/cdrom2 rw - vfat /dev/sdb1 rw\n"
    "44 30 11:0 / /media/cdrom2 ro - iso9660 /dev/sr0 ro\n"
    "broken line\n";

// The text holds eight lines; the last, "broken line", has no fields to read and is dropped,
// leaving seven. The fifth of them, index 4, has its \040 turned back into a blank, and its type
// and source come from the fields after the lone "-".
TEST(MountTable, ParsesEveryWellFormedLine) {
    const std::vector<MountEntry> mounts = ParseMountInfo(kMountInfo);
    ASSERT_EQ(mounts.size(), 7u);
    EXPECT_EQ(mounts[4].mountPoint, "/media/My Disc");
    EXPECT_EQ(mounts[4].source, "/dev/sr1");
    EXPECT_EQ(mounts[4].fileSystemType, "udf");
}

TEST(MountTable, TheLongestMountPointThatHoldsTheFolderWins) {
    const std::vector<MountEntry> mounts = ParseMountInfo(kMountInfo);
    struct Case {
        const char* folder;
        const char* source;
    };
    // "/media/cdx" falls to the tmpfs at /media, so "/media/cd" must hold the folder as a whole
    // path piece, not as a prefix of its text. "/media/cdrom2/x" gets /dev/sr0 because the later
    // mount on /media/cdrom2 hides the vfat one before it.
    const Case cases[] = {{"/media/cd/films", "/dev/sr0"},   {"/media/cd", "/dev/sr0"},
                          {"/media/cdx", "tmpfs"},           {"/media/My Disc/a b", "/dev/sr1"},
                          {"/media/cdrom2/x", "/dev/sr0"},   {"/home/user", "/dev/vda1"},
                          {"/", "/dev/vda1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const auto mount = MountHolding(mounts, c.folder);
        ASSERT_TRUE(mount.has_value());
        EXPECT_EQ(mount->source, c.source);
    }
    // An empty table holds no folder at all, not even "/".
    EXPECT_FALSE(MountHolding({}, "/x").has_value());
}

// A mount counts as new when its point is absent from the earlier table.
TEST(MountTable, TellsTheMountsOnPointsThatHadNone) {
    const std::vector<MountEntry> before = ParseMountInfo(kMountInfo);
    std::vector<MountEntry> after = before;
    after.push_back({"/media/user/STICK", "vfat", "/dev/sdc1"});
    const std::vector<MountEntry> added = NewMounts(before, after);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].mountPoint, "/media/user/STICK");
    // Turned around, the list has one mount fewer, and a mount that went away is not reported.
    EXPECT_TRUE(NewMounts(after, before).empty());
}

}  // namespace
}  // namespace skarvel
