// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/TrayEject.h"

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QVariantMap>


#include "text/PathComponents.h"
#include "platform/MountTable.h"
#include "platform/Paths.h"

namespace skarvel::gui {
namespace {

// Bus name that every method call and property read below is addressed to; the other three names
// are interfaces of its objects.
constexpr const char* kUdisksService = "org.freedesktop.UDisks2";
constexpr const char* kBlockInterface = "org.freedesktop.UDisks2.Block";
constexpr const char* kDriveInterface = "org.freedesktop.UDisks2.Drive";
constexpr const char* kFilesystemInterface = "org.freedesktop.UDisks2.Filesystem";
// Unmounting may wait for the disk to be written out; the window goes on answering.
constexpr int kUdisksCallTimeoutMs = 30000;
// Property reads use plain blocking with a short limit, unlike the method calls, which keep the
// event loop running.
constexpr int kUdisksPropertyTimeoutMs = 2000;

// An open descriptor of the drive that does not wait for a disc to be there.
class DriveHandle {
public:
    // O_NONBLOCK lets the open succeed on a drive without a disc, and O_CLOEXEC keeps the
    // descriptor out of child processes; on failure the descriptor is negative, which every caller
    // checks before use.
    explicit DriveHandle(const std::string& device)
        : fd_(::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~DriveHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Not copyable, so the descriptor is closed exactly once by its one owner.
    DriveHandle(const DriveHandle&) = delete;
    DriveHandle& operator=(const DriveHandle&) = delete;
    int Descriptor() const { return fd_; }

private:
    int fd_;
};

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

// Holds references to the request, the parsed mounts and the devices, so it must not outlive them;
// EjectDisks uses it only as a temporary.
class DiskEject {
public:
    DiskEject(const EjectRequest& request, const std::vector<MountEntry>& mounts, const std::string& programFile,
              EjectDevices& devices)
        : request_(request), mounts_(mounts), devices_(devices) {
        // The mount points of the joined file's folder and of the program file are remembered as
        // untouchable; an empty path is skipped, so a request without a joined path only protects
        // the program's disk.
        for (const std::string& kept : {FolderComponent(request.joinedPath), programFile}) {
            if (kept.empty()) continue;
            if (const auto mount = MountHolding(mounts_, PhysicalPath(kept))) keptMounts_.push_back(mount->mountPoint);
        }
    }

    // At most one disk is acted on: once the prompt's folder turns out to be on a CD drive, the
    // removable drive of the last part is not looked at.
    void Run() {
        if (OpenCdTray()) return;
        RemoveRemovableDrive();
    }

private:
    // The device of the disk that holds the folder, when it may go: a device file, and not
    // the disk of the joined file or of the program.
    std::optional<std::string> DeviceThatMayGo(const std::string& folder) const {
        if (folder.empty()) return std::nullopt;
        const auto mount = MountHolding(mounts_, PhysicalPath(folder));
        // Mounts whose source is not a device file give no device.
        if (!mount || !mount->source.starts_with("/dev/")) return std::nullopt;
        // A disk is kept when its mount point equals one recorded in the constructor.
        for (const std::string& kept : keptMounts_) {
            if (kept == mount->mountPoint) return std::nullopt;
        }
        return PhysicalPath(mount->source);
    }

    // Returns true as soon as the folder is on a CD drive, whatever the unmount or the eject gave,
    // which ends Run.
    bool OpenCdTray() {
        const std::optional<std::string> device = DeviceThatMayGo(request_.promptFolder);
        if (!device || !devices_.IsCdDrive(*device)) return false;
        devices_.CallUdisks(UdisksBlockObject(*device), kFilesystemInterface, "Unmount");
        devices_.OpenTray(*device);
        return true;
    }

    // A chain of checks where any failed read or refusal ends it silently: the block's drive, that
    // drive's Removable flag, a successful unmount, then CanPowerOff.
    void RemoveRemovableDrive() {
        const std::optional<std::string> device = DeviceThatMayGo(request_.lastPartFolder);
        if (!device) return;
        const std::string block = UdisksBlockObject(*device);
        const std::optional<QVariant> drive = devices_.UdisksProperty(block, kBlockInterface, "Drive");
        // A drive property that is empty or "/" is taken as no drive.
        if (!drive || drive->toString().isEmpty() || drive->toString() == "/") return;
        const std::string driveObject = drive->toString().toStdString();
        const std::optional<QVariant> removable = devices_.UdisksProperty(driveObject, kDriveInterface, "Removable");
        if (!removable || !removable->toBool()) return;
        // A busy or refused unmount stops here, so a still mounted drive is never powered off.
        if (!devices_.CallUdisks(block, kFilesystemInterface, "Unmount")) return;
        const std::optional<QVariant> canPowerOff = devices_.UdisksProperty(driveObject, kDriveInterface, "CanPowerOff");
        if (canPowerOff && canPowerOff->toBool()) devices_.CallUdisks(driveObject, kDriveInterface, "PowerOff");
    }

    const EjectRequest& request_;
    const std::vector<MountEntry>& mounts_;
    EjectDevices& devices_;
    std::vector<std::string> keptMounts_;
};

}  // namespace

bool EjectDevices::IsCdDrive(const std::string& device) {
    const DriveHandle drive(device);
    // The capability ioctl succeeds only on a device the CD driver answers for; a failed open
    // counts as no CD drive.
    return drive.Descriptor() >= 0 && ::ioctl(drive.Descriptor(), CDROM_GET_CAPABILITY, 0) >= 0;
}

void EjectDevices::OpenTray(const std::string& device) {
    const DriveHandle drive(device);
    // The eject ioctl's result is ignored.
    if (drive.Descriptor() >= 0) ::ioctl(drive.Descriptor(), CDROMEJECT, 0);
}

bool EjectDevices::CallUdisks(const std::string& object, const std::string& interface, const std::string& method) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kUdisksService, ToQString(object), ToQString(interface), ToQString(method));
    // An empty options map is the single argument each udisks2 method called here is given.
    call << QVariantMap();
    // Only a reply message counts as success; an error reply or a timeout gives another message
    // type and so false.
    return bus.call(call, QDBus::BlockWithGui, kUdisksCallTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

std::optional<QVariant> EjectDevices::UdisksProperty(const std::string& object, const std::string& interface,
                                                     const std::string& property) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage get = QDBusMessage::createMethodCall(kUdisksService, ToQString(object),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << ToQString(interface) << ToQString(property);
    const QDBusMessage reply = bus.call(get, QDBus::Block, kUdisksPropertyTimeoutMs);
    // A reply without arguments is treated like a failed read.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    QVariant value = reply.arguments().front().value<QDBusVariant>().variant();
    // An object path (a block device's drive) comes as its own type; its text is the path.
    if (value.canConvert<QDBusObjectPath>()) return QVariant(value.value<QDBusObjectPath>().path());
    return value;
}

EjectDevices& SystemEjectDevices() {
    // Built on first call; every caller shares the same instance.
    static EjectDevices devices;
    return devices;
}

// udisks2 keeps letters, digits and "_" of a device's name and writes any other byte as
// "_" and two hex digits: /dev/sdb1 is block_devices/sdb1, /dev/dm-0 block_devices/dm_2d0.
std::string UdisksBlockObject(const std::string& device) {
    std::string object = "/org/freedesktop/UDisks2/block_devices/";
    // Only the device's last path component is encoded.
    for (const char c : FileNameComponent(device)) {
        const auto byte = static_cast<unsigned char>(c);
        // The cast makes bytes above 127 split into two hex digits correctly; for example '.'
        // (0x2e) becomes "_2e".
        const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
        if (plain || c == '_') {
            object += c;
        } else {
            constexpr const char* kHex = "0123456789abcdef";
            object += '_';
            // High nibble first, then low.
            object += kHex[byte >> 4];
            object += kHex[byte & 0x0F];
        }
    }
    return object;
}

void EjectDisks(const EjectRequest& request, const std::function<std::string()>& readMountInfo,
                const std::string& programFile, EjectDevices& devices) {
    // The mount table is read and parsed once; every lookup of this eject uses that one snapshot.
    const std::vector<MountEntry> mounts = ParseMountInfo(readMountInfo());
    DiskEject(request, mounts, programFile, devices).Run();
}

void EjectDisks(const EjectRequest& request) {
    // The program file is given as /proc/self/exe, the kernel's link to the running executable.
    EjectDisks(request, ReadSystemMountInfo, "/proc/self/exe", SystemEjectDevices());
}

}  // namespace skarvel::gui
