#include "gui/TrayEject.h"

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include <climits>
#include <cstdlib>

#include "parts/PathComponents.h"
#include "platform/MountTable.h"
#include "platform/Paths.h"

namespace skarvel::gui {
namespace {

constexpr int kUdisksTimeoutMs = 10000;

// An open descriptor of the drive that does not wait for a disc to be there.
class DriveHandle {
public:
    explicit DriveHandle(const std::string& device)
        : fd_(::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~DriveHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    DriveHandle(const DriveHandle&) = delete;
    DriveHandle& operator=(const DriveHandle&) = delete;
    int Descriptor() const { return fd_; }

private:
    int fd_;
};

std::string PhysicalPath(const std::string& folder) {
    char resolved[PATH_MAX];
    if (::realpath(folder.c_str(), resolved) != nullptr) return resolved;
    return AbsolutePath(folder);
}

// The process's current directory on the disc would keep it mounted.
void LeaveMount(const std::string& mountPoint) {
    const std::string current = CurrentDirectory();
    if (current == mountPoint || current.starts_with(mountPoint + "/")) {
        if (::chdir("/") != 0) return;
    }
}

}  // namespace

bool TrayDevices::IsCdDrive(const std::string& device) {
    const DriveHandle drive(device);
    return drive.Descriptor() >= 0 && ::ioctl(drive.Descriptor(), CDROM_GET_CAPABILITY, 0) >= 0;
}

void TrayDevices::Unmount(const std::string& device) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    const QString object = QStringLiteral("/org/freedesktop/UDisks2/block_devices/") +
                           QString::fromStdString(FileNameComponent(device));
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.UDisks2"), object,
                                                       QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
                                                       QStringLiteral("Unmount"));
    call << QVariantMap();
    // The window goes on answering while udisks works.
    bus.call(call, QDBus::BlockWithGui, kUdisksTimeoutMs);
}

void TrayDevices::OpenTray(const std::string& device) {
    const DriveHandle drive(device);
    if (drive.Descriptor() >= 0) ::ioctl(drive.Descriptor(), CDROMEJECT, 0);
}

TrayDevices& SystemTrayDevices() {
    static TrayDevices devices;
    return devices;
}

void EjectTrayHolding(const std::string& folder, const std::function<std::string()>& readMountInfo,
                      TrayDevices& devices) {
    if (folder.empty()) return;
    const auto mount = MountHolding(ParseMountInfo(readMountInfo()), PhysicalPath(folder));
    if (!mount || !mount->source.starts_with("/dev/") || !devices.IsCdDrive(mount->source)) return;
    LeaveMount(mount->mountPoint);
    devices.Unmount(mount->source);
    devices.OpenTray(mount->source);
}

void EjectTrayHolding(const std::string& folder) {
    EjectTrayHolding(folder, ReadSystemMountInfo, SystemTrayDevices());
}

}  // namespace skarvel::gui
