// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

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

}  // namespace skarvel::gui
