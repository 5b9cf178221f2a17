// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

class QWidget;

namespace skarvel::gui {

// The windows' font, 11 pixels high, which the control positions are laid out for: MS Sans
// Serif where it is installed, else Liberation Sans, whose widths come closest to it, else
// the desktop's sans-serif.
QFont WindowFont();

// The screen cursor of the busy state, or the default one. Stays until changed again.
enum class ScreenCursor { Default, AppStart };
void SetScreenCursor(ScreenCursor cursor);
ScreenCursor CurrentScreenCursor();

// The normal arrow while it lives (a modal window waiting for the user), then the cursor
// that was shown before.
class ScopedArrowCursor {
public:
    ScopedArrowCursor();
    ~ScopedArrowCursor();
    ScopedArrowCursor(const ScopedArrowCursor&) = delete;
    ScopedArrowCursor& operator=(const ScopedArrowCursor&) = delete;
};

// Moves the window so that its outer frame, title bar and border included, is centred on
// the primary screen (its top left corner kept on the screen).
void CentreOnScreen(QWidget& window);

// A window manager frames a window after it is shown, and may do so without moving it: from
// now on the window looks for its frame a while, and each time the frame it finds changes,
// it is centred again by its outer size. A window the user has moved or resized meanwhile
// stays where it is as long as its frame does. Without a window manager no frame comes, and
// it stops looking after ten seconds.
void CentreOnScreenOnceFramed(QWidget& window);

}  // namespace skarvel::gui
