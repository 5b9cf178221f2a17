// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A desktop notification, for a long command that ends while its window is not looked at.

#include <QString>

namespace skarvel::gui {

// A command that ran longer than this ends unseen unless the desktop says so.
inline constexpr qint64 kLongCommandMs = 10000;

// Whether a command's end is told by a notification too: it ran long and its window is not
// the active one.
inline bool EndsUnseen(qint64 ranForMs, bool windowActive) { return ranForMs > kLongCommandMs && !windowActive; }

// Shows `body` under the program's name and icon through the session bus's notification
// service; without a session bus nothing is shown. Does not wait for the service.
void NotifyDesktop(const QString& body);

}  // namespace skarvel::gui
