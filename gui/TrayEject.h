// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The eject step before the join asks for the next disk: the tray of the CD drive that holds
// the prompt's folder opens, and a removable drive (USB stick, SD card) that holds the part
// just read is unmounted and powered off through udisks2, so that it can be pulled safely.
// Every failure is silent: no such drive, a busy one, no udisks2 on the system bus.

#include <QVariant>

#include <functional>
#include <optional>
#include <string>

namespace skarvel::gui {

// What the eject step asks of the system, in one place so that tests can answer for it.
class EjectDevices {
public:
    virtual ~EjectDevices() = default;
    virtual bool IsCdDrive(const std::string& device);
    virtual void OpenTray(const std::string& device);
    // A method of udisks2 called with no options; false when it fails or udisks2 is not there.
    virtual bool CallUdisks(const std::string& object, const std::string& interface, const std::string& method);
    // A property of a udisks2 object; nothing when it cannot be read.
    virtual std::optional<QVariant> UdisksProperty(const std::string& object, const std::string& interface,
                                                   const std::string& property);
};

EjectDevices& SystemEjectDevices();

struct EjectRequest {
    std::string promptFolder;    // the prompt's folder field: the tray of its CD drive opens
    std::string lastPartFolder;  // where the part just read lies: its removable drive goes
    std::string joinedPath;      // the file being written, whose disk must stay
};

// The udisks2 object of a block device such as /dev/sdb1.
std::string UdisksBlockObject(const std::string& device);

// With the mount table's text and the program's own file: neither the disk of the joined
// file nor the program's own is ever unmounted.
void EjectDisks(const EjectRequest& request, const std::function<std::string()>& readMountInfo,
                const std::string& programFile, EjectDevices& devices);

// The same with the kernel's mount table, this program and the real devices.
void EjectDisks(const EjectRequest& request);

}  // namespace skarvel::gui
