// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/DesktopNotification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QStringList>
#include <QVariantMap>

#include "version/Version.h"

namespace skarvel::gui {
namespace {

qint64 MonotonicMs() {
    // The static timer starts on first use; only differences between its readings matter.
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

std::function<qint64()>& CommandClock() {
    // The clock in use, which ScopedCommandClock swaps out for the lifetime of one of its objects.
    static std::function<qint64()> clock = MonotonicMs;
    return clock;
}

}  // namespace

qint64 CommandClockMs() { return CommandClock()(); }

// The clock in place is kept and put back by the destructor, so nested scopes unwind in turn.
ScopedCommandClock::ScopedCommandClock(std::function<qint64()> clock) : previous_(std::move(CommandClock())) {
    CommandClock() = std::move(clock);
}

ScopedCommandClock::~ScopedCommandClock() { CommandClock() = std::move(previous_); }

void NotifyDesktop(const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QString program = QStringLiteral(SKARVEL_APP_ID);
    // These are the Notify arguments of the freedesktop notification interface: app name, replaces
    // id 0 for a new notification, icon, summary, body, no actions, a hint naming the desktop
    // entry, and timeout -1 for the server's default.
    notify << QStringLiteral("Skarvel") << 0u << program << QStringLiteral("Skarvel") << body << QStringList{}
           << QVariantMap{{QStringLiteral("desktop-entry"), program}} << -1;
    // No reply is awaited: a missing or slow notification service must not hold the window.
    bus.send(notify);
}

}  // namespace skarvel::gui
