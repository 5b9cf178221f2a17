// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tells when a file system is newly mounted while it is watching: the kernel marks
// /proc/self/mountinfo with an exceptional condition (POLLPRI) at every change of the table.

#include <QObject>
#include <QSocketNotifier>

#include <memory>
#include <vector>

#include "platform/MountTable.h"

namespace skarvel::gui {

class MountWatch : public QObject {
    Q_OBJECT

public:
    explicit MountWatch(QObject* parent = nullptr);
    ~MountWatch() override;

    // Watches from now on, against the table as it stands; Stop ends the watch.
    void Start();
    void Stop();

signals:
    // The mounts on mount points the table had none on.
    void Mounted(const std::vector<skarvel::MountEntry>& added);

private:
    void TableChanged();

    int descriptor_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<MountEntry> known_;
};

}  // namespace skarvel::gui
