// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/MountWatch.h"

#include <fcntl.h>

#include "platform/SystemCalls.h"

namespace skarvel::gui {

MountWatch::MountWatch(QObject* parent) : QObject(parent) {}

MountWatch::~MountWatch() { Stop(); }

// Stopping first keeps a second Start from leaving the earlier descriptor open; the snapshot is
// taken before watching begins, so mounts made before Start are never reported.
void MountWatch::Start() {
    Stop();
    known_ = ParseMountInfo(ReadSystemMountInfo());
    descriptor_ = Sys().Open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC, 0);
    if (descriptor_ < 0) return;  // no table to watch: the user still browses or types
    // The descriptor is never read here; its only use is the POLLPRI wakeup, which Qt delivers as
    // the exception notification.
    notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Exception);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { TableChanged(); });
}

void MountWatch::Stop() {
    notifier_.reset();
    // Resetting to -1 means a second Stop, or the destructor after a failed open, closes nothing.
    if (descriptor_ >= 0) Sys().Close(descriptor_);
    descriptor_ = -1;
}

void MountWatch::TableChanged() {
    std::vector<MountEntry> now = ParseMountInfo(ReadSystemMountInfo());
    // The fresh table replaces the known one even when nothing was added, so a point that is
    // unmounted and later mounted again counts as new.
    const std::vector<MountEntry> added = NewMounts(known_, now);
    known_ = std::move(now);
    if (!added.empty()) emit Mounted(added);
}

}  // namespace skarvel::gui
