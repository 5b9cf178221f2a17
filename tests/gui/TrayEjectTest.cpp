// SPDX-License-Identifier: GPL-3.0-or-later
// The eject step before each question for a next disk: what it asks of the drives and of
// udisks2 for a CD drive, a removable drive and a fixed disk.

#include "gui/TrayEject.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/TempFolder.h"

namespace skarvel::gui {
namespace {

// The tests build UDisks2 object paths by appending a device name to this prefix, or a drive name
// to the next.
constexpr const char* kBlock = "/org/freedesktop/UDisks2/block_devices/";
constexpr const char* kDrive = "/org/freedesktop/UDisks2/drives/";

// Answers for udisks2 as it would on a machine with a CD drive (sr0), a USB stick (sdb), an
// SD card (mmcblk0) and a fixed disk (sda); remembers every call and property read.
struct RecordingDevices : EjectDevices {
    // Each udisks call is stored as "object interface.method({})" and each tray opening as "tray
    // device", in the order they were made.
    std::vector<std::string> calls;
    // Keys are "object ShortInterface.Property". sr0 has no entry because only IsCdDrive singles
    // it out. The fixed disk's drive is not removable. The card's drive is removable but cannot
    // power off.
    std::map<std::string, QVariant> properties{
        {std::string(kBlock) + "sdb1 Block.Drive", QString(kDrive) + "Stick"},
        {std::string(kDrive) + "Stick Drive.Removable", true},
        {std::string(kDrive) + "Stick Drive.CanPowerOff", true},
        {std::string(kBlock) + "mmcblk0p1 Block.Drive", QString(kDrive) + "Card"},
        {std::string(kDrive) + "Card Drive.Removable", true},
        {std::string(kDrive) + "Card Drive.CanPowerOff", false},
        {std::string(kBlock) + "sda2 Block.Drive", QString(kDrive) + "Disk"},
        {std::string(kDrive) + "Disk Drive.Removable", false},
    };

    // Only /dev/sr0 counts as a CD drive here.
    bool IsCdDrive(const std::string& device) override { return device == "/dev/sr0"; }
    void OpenTray(const std::string& device) override { calls.push_back("tray " + device); }
    // Every udisks call made to this fake succeeds.
    bool CallUdisks(const std::string& object, const std::string& interface, const std::string& method) override {
        calls.push_back(object + " " + interface + "." + method + "({})");
        return true;
    }
    std::optional<QVariant> UdisksProperty(const std::string& object, const std::string& interface,
                                           const std::string& property) override {
        // Only the text after the last dot is kept, so "org.freedesktop.UDisks2.Block" becomes
        // "Block". A name without a dot stays whole, because npos plus one is 0.
        const std::string shortInterface = interface.substr(interface.rfind('.') + 1);
        const auto found = properties.find(object + " " + shortInterface + "." + property);
        // An unknown key reads as an absent property, the same answer as when udisks knows
        // nothing.
        if (found == properties.end()) return std::nullopt;
        return found->second;
    }
};

// The table is in /proc/self/mountinfo form: the fifth field is the mount point and the field
// after "-" and the file system type is the device. "\040" is the octal escape for a space, so the
// CD is mounted at "/media/cd drive".
std::string Table() {
    return "22 1 254:1 / / rw - ext4 /dev/sda2 rw\n"
           "30 22 0:25 / /media rw - tmpfs tmpfs rw\n"
           "41 30 11:0 / /media/cd\\040drive rw - iso9660 /dev/sr0 ro\n"
           "43 30 8:17 / /media/stick rw - vfat /dev/sdb1 rw\n"
           "44 30 179:1 / /media/card rw - exfat /dev/mmcblk0p1 rw\n";
}

struct EjectRow {
    const char* name;
    EjectRequest request;
    std::vector<std::string> calls;
};

void PrintTo(const EjectRow& row, std::ostream* out) { *out << row.name; }

class EjectTest : public ::testing::TestWithParam<EjectRow> {};

TEST_P(EjectTest, AsksTheDrivesAndUdisksWhatItShould) {
    RecordingDevices devices;
    // The table is passed as a function that gives its text, and "/usr/bin/skarvel" is a program
    // path outside every removable disk.
    EjectDisks(GetParam().request, Table, "/usr/bin/skarvel", devices);
    EXPECT_EQ(devices.calls, GetParam().calls);
}

const std::string kStickBlock = std::string(kBlock) + "sdb1";

// A CD is unmounted and then its tray is opened. A stick is unmounted and then its drive powered
// off. A card is unmounted only. Nothing is asked when the joined file is on the same stick, or
// when the folder is /media, a tmpfs with no block device behind it.
INSTANTIATE_TEST_SUITE_P(
    Rows, EjectTest,
    ::testing::Values(
        EjectRow{"CdDriveUnmountsAndOpensItsTray",
                 {"/media/cd drive/films/", "/media/cd drive/films", "/home/u/movie.avi"},
                 {std::string(kBlock) + "sr0 org.freedesktop.UDisks2.Filesystem.Unmount({})", "tray /dev/sr0"}},
        EjectRow{"UsbStickUnmountsAndPowersOff",
                 {"/media/stick/", "/media/stick/films", "/home/u/movie.avi"},
                 {kStickBlock + " org.freedesktop.UDisks2.Filesystem.Unmount({})",
                  std::string(kDrive) + "Stick org.freedesktop.UDisks2.Drive.PowerOff({})"}},
        EjectRow{"SdCardThatCannotPowerOffIsUnmountedOnly",
                 {"/media/card/", "/media/card", "/home/u/movie.avi"},
                 {std::string(kBlock) + "mmcblk0p1 org.freedesktop.UDisks2.Filesystem.Unmount({})"}},
        EjectRow{"TheDiskOfThePartJustReadGoesNotTheFirstOnes",
                 {"/media/gone/", "/media/stick", "/home/u/movie.avi"},
                 {kStickBlock + " org.freedesktop.UDisks2.Filesystem.Unmount({})",
                  std::string(kDrive) + "Stick org.freedesktop.UDisks2.Drive.PowerOff({})"}},
        EjectRow{"FixedDiskStays", {"/home/u/", "/home/u", "/tmp/movie.avi"}, {}},
        EjectRow{"TheStickTheJoinWritesToStays", {"/media/stick/", "/media/stick", "/media/stick/movie.avi"}, {}},
        EjectRow{"NoDeviceBehindTheFolder", {"/media/", "/media", "/home/u/movie.avi"}, {}},
        EjectRow{"NothingToGoOn", {"", "", ""}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EjectDisks, TheProgramsOwnDiskStays) {
    RecordingDevices devices;
    // The program itself runs from the stick, so the stick is left in place even though the
    // request points at it.
    EjectDisks({"/media/stick/", "/media/stick", "/home/u/movie.avi"}, Table, "/media/stick/skarvel", devices);
    EXPECT_TRUE(devices.calls.empty());
}

TEST(EjectDisks, WithoutUdisksNothingHappens) {
    RecordingDevices devices;
    // With every property absent, not even the stick's unmount is called.
    devices.properties.clear();
    EjectDisks({"/media/stick/", "/media/stick", "/home/u/movie.avi"}, Table, "/usr/bin/skarvel", devices);
    EXPECT_TRUE(devices.calls.empty());
}

TEST(EjectDisks, NamesBlockObjectsAsUdisksDoes) {
    EXPECT_EQ(UdisksBlockObject("/dev/sdb1"), std::string(kBlock) + "sdb1");
    // Characters other than letters and digits become "_" and their hex code, so "-" in "dm-0"
    // becomes "_2d".
    EXPECT_EQ(UdisksBlockObject("/dev/dm-0"), std::string(kBlock) + "dm_2d0");
}

TEST(EjectDisks, OnThisMachinesOwnTableAFolderOfNoRemovableDiskIsSilent) {
    testing::TempFolder folder;
    // This uses the real mount table and devices. A temporary folder on no removable disk must
    // pass without an exception.
    EXPECT_NO_THROW(EjectDisks({folder.Path().string(), folder.Path().string(), folder / "joined"}));
    EXPECT_FALSE(SystemEjectDevices().IsCdDrive(folder / "none"));
    // Neither a path that does not exist nor /dev/null counts as a CD drive.
    EXPECT_FALSE(SystemEjectDevices().IsCdDrive("/dev/null"));
}

}  // namespace
}  // namespace skarvel::gui
