// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/TaskbarProgress.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProgressBar>
#include <QVariantMap>

#include <algorithm>

namespace skarvel::gui {
namespace {

// Gives the 0 to 1 fraction that LauncherEntry expects: with a range of 1000..101000 and a value
// of 51000, the result is 50000/100000 = 0.5.
double Fill(const QProgressBar& bar) {
    const double range = static_cast<double>(bar.maximum()) - bar.minimum();
    // An empty or inverted range counts as no progress, which also avoids dividing by zero.
    if (range <= 0) return 0;
    // A bar that was never set stands below its minimum: empty.
    return std::clamp((static_cast<double>(bar.value()) - bar.minimum()) / range, 0.0, 1.0);
}

}  // namespace

TaskbarProgress::TaskbarProgress(QObject* parent) : QObject(parent) {
    // Single-shot, so each burst of moves within one interval leads to at most one deferred send.
    pending_.setSingleShot(true);
    connect(&pending_, &QTimer::timeout, this, &TaskbarProgress::SendPending);
}

TaskbarProgress::~TaskbarProgress() { Clear(); }

void TaskbarProgress::Follow(QProgressBar* bar) {
    Clear();
    bar_ = bar;
    // The connection is kept so Clear can undo exactly this one; bar_ is a QPointer, so a deleted
    // bar reads as null and the methods below do nothing.
    followed_ = connect(bar, &QProgressBar::valueChanged, this, &TaskbarProgress::BarMoved);
    // Invalidating makes the first BarMoved send at once rather than wait for an interval.
    sinceSent_.invalidate();
    BarMoved();
}

void TaskbarProgress::Clear() {
    // When nothing is followed there is nothing to clear, so the destructor of an unused object
    // sends nothing on the bus.
    if (bar_.isNull() && !followed_) return;
    disconnect(followed_);
    followed_ = {};
    bar_ = nullptr;
    pending_.stop();
    // -1 never equals a fill in 0..1, so the first update after the next Follow is never skipped
    // as a repeat.
    lastSent_ = -1;
    Send(0, false);
}

// Sent at once when the last was long enough ago, else when it is due.
void TaskbarProgress::BarMoved() {
    if (bar_.isNull()) return;
    // A move 30 ms after a send starts the timer for the remaining 70 ms; later moves in that
    // window rely on the same timer, which reads the bar afresh when it fires and so sends the
    // latest fill.
    if (!sinceSent_.isValid() || sinceSent_.elapsed() >= kIntervalMs) {
        SendPending();
    } else if (!pending_.isActive()) {
        pending_.start(static_cast<int>(kIntervalMs - sinceSent_.elapsed()));
    }
}

void TaskbarProgress::SendPending() {
    if (bar_.isNull()) return;
    const double fill = Fill(*bar_);
    // An unchanged fill sends nothing and does not restart the interval.
    if (fill == lastSent_) return;
    lastSent_ = fill;
    sinceSent_.start();
    Send(fill, true);
}

void TaskbarProgress::Send(double progress, bool visible) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // The object path is the application id with its dots turned into slashes under a leading
    // slash, since D-Bus object paths allow no dots; for example, an id a.b.c gives /a/b/c.
    QDBusMessage update = QDBusMessage::createSignal(QStringLiteral("/" SKARVEL_APP_ID).replace(u'.', u'/'),
                                                     QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                     QStringLiteral("Update"));
    // The arguments are the desktop entry's URI and a property map; sending progress-visible as
    // false hides the bar on the entry.
    update << kLauncherEntryUri
           << QVariantMap{{QStringLiteral("progress"), progress}, {QStringLiteral("progress-visible"), visible}};
    // The signal is sent without waiting for any reply.
    bus.send(update);
}

}  // namespace skarvel::gui
