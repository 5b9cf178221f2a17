/*
 * Sets the windows' font and the screen cursor through Qt. WindowFont uses an installed MS Sans
 * Serif, otherwise a generic sans serif, always at 11 pixels. SetScreenCursor records the state it
 * last set, and ScopedArrowCursor puts an arrow over everything for its lifetime.
 */
#include "platform/gui/WindowLook.h"

#include <QApplication>
#include <QFontDatabase>

namespace skarvel::gui {
namespace {

constexpr int kFontPixels = 11;

ScreenCursor screenCursor = ScreenCursor::Default;

}  // namespace

QFont WindowFont() {
    QFont font;
    if (QFontDatabase::families().contains(QStringLiteral("MS Sans Serif"))) {
        font.setFamily(QStringLiteral("MS Sans Serif"));
    } else {
        font.setStyleHint(QFont::SansSerif);
        font.setFamily(QStringLiteral("Sans Serif"));
    }
    font.setPixelSize(kFontPixels);
    return font;
}

void SetScreenCursor(ScreenCursor cursor) {
    // A repeated request does nothing. A second busy override pushed here would outlast the single
    // restore that follows it.
    if (cursor == screenCursor) return;
    if (cursor == ScreenCursor::AppStart) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
    screenCursor = cursor;
}

ScreenCursor CurrentScreenCursor() { return screenCursor; }

ScopedArrowCursor::ScopedArrowCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }

ScopedArrowCursor::~ScopedArrowCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace skarvel::gui
