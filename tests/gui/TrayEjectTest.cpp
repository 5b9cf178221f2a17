#include "gui/TrayEject.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TempFolder.h"

namespace skarvel::gui {
namespace {

// Remembers what the eject asked of the drives; /dev/sr* are the CD drives here.
struct RecordingDevices : TrayDevices {
    std::vector<std::string> calls;
    bool IsCdDrive(const std::string& device) override {
        calls.push_back("is-cd " + device);
        return device.starts_with("/dev/sr");
    }
    void Unmount(const std::string& device) override { calls.push_back("unmount " + device); }
    void OpenTray(const std::string& device) override { calls.push_back("open " + device); }
};

std::string Fixture() {
    return "22 1 254:1 / / rw - ext4 /dev/vda1 rw\n"
           "30 22 0:25 / /media rw - tmpfs tmpfs rw\n"
           "41 30 11:0 / /media/cd\\040drive rw - iso9660 /dev/sr0 ro\n"
           "43 30 8:17 / /media/stick rw - vfat /dev/sdb1 rw\n";
}

TEST(TrayEject, OpensTheTrayOfTheCdDriveHoldingTheFolder) {
    RecordingDevices devices;
    EjectTrayHolding("/media/cd drive/films/", Fixture, devices);
    EXPECT_EQ(devices.calls,
              (std::vector<std::string>{"is-cd /dev/sr0", "unmount /dev/sr0", "open /dev/sr0"}));
}

TEST(TrayEject, DoesNothingForOtherDevicesAndNonDevices) {
    for (const char* folder : {"/media/stick/x", "/media/other", "/home/user", ""}) {
        SCOPED_TRACE(folder);
        RecordingDevices devices;
        EjectTrayHolding(folder, Fixture, devices);
        for (const std::string& call : devices.calls) EXPECT_TRUE(call.starts_with("is-cd")) << call;
    }
}

TEST(TrayEject, AnUnreadableTableOrARealNonCdDeviceIsSilent) {
    RecordingDevices devices;
    EjectTrayHolding("/media/cd drive", [] { return std::string(); }, devices);
    EXPECT_TRUE(devices.calls.empty());
    // The real devices on this machine's own table: the folder is on no CD drive.
    testing::TempFolder folder;
    EXPECT_NO_THROW(EjectTrayHolding(folder.Path().string()));
    EXPECT_FALSE(SystemTrayDevices().IsCdDrive(folder / "none"));
    EXPECT_FALSE(SystemTrayDevices().IsCdDrive("/dev/null"));
}

}  // namespace
}  // namespace skarvel::gui
