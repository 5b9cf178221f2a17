#pragma once
// Opening the tray of the CD drive that holds a folder, before the join asks for the next
// disk. Every failure is silent: no such drive, not a CD drive, a busy drive, no udisks.

#include <QString>

#include <functional>
#include <string>

namespace skarvel::gui {

class TrayDevices {
public:
    virtual ~TrayDevices() = default;
    virtual bool IsCdDrive(const std::string& device);
    // Unmounts the device's file system through udisks2, where that service runs.
    virtual void Unmount(const std::string& device);
    virtual void OpenTray(const std::string& device);
};

TrayDevices& SystemTrayDevices();

// Finds the mounted device that holds the folder (the longest matching mount point) and,
// when it is a CD drive, unmounts it and opens its tray.
void EjectTrayHolding(const std::string& folder,
                      const std::function<std::string()>& readMountInfo,
                      TrayDevices& devices);

// The same with the kernel's mount table and the real devices.
void EjectTrayHolding(const std::string& folder);

}  // namespace skarvel::gui
