// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A desktop notification, for a long command that ends while its window is not looked at.

#include <QString>

#include <functional>

namespace skarvel::gui {

// A command that ran longer than this ends unseen unless the desktop says so.
inline constexpr qint64 kLongCommandMs = 10000;

// Whether a command's end is told by a notification too: it ran long unattended (see
// UnattendedTime) and its window is not the active one as it ends.
inline bool EndsUnseen(qint64 ranForMs, bool windowActive) { return ranForMs > kLongCommandMs && !windowActive; }

// The monotonic clock that times commands, in milliseconds; a test puts a clock of its own in
// place for the lifetime of a ScopedCommandClock.
qint64 CommandClockMs();

class ScopedCommandClock {
public:
    explicit ScopedCommandClock(std::function<qint64()> clock);
    ~ScopedCommandClock();
    ScopedCommandClock(const ScopedCommandClock&) = delete;
    ScopedCommandClock& operator=(const ScopedCommandClock&) = delete;

private:
    std::function<qint64()> previous_;
};

// How long a command has run unattended: since it started, or since the user last answered
// one of its questions. The user was at the window then, however long the question waited,
// and its box had the window's place as the active one.
class UnattendedTime {
public:
    void Start() { since_ = CommandClockMs(); }
    void UserAnswered() { since_ = CommandClockMs(); }
    qint64 ElapsedMs() const { return CommandClockMs() - since_; }

private:
    qint64 since_ = 0;
};

// Shows `body` under the program's name and icon through the session bus's notification
// service; without a session bus nothing is shown. Does not wait for the service.
void NotifyDesktop(const QString& body);

}  // namespace skarvel::gui
