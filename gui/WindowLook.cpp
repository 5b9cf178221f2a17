// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/WindowLook.h"

#include <QApplication>
#include <QFontDatabase>

namespace skarvel::gui {
namespace {

constexpr int kFontPixels = 11;

ScreenCursor screenCursor = ScreenCursor::Default;

}  // namespace

QFont WindowFont() {
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setFamily(QStringLiteral("Sans Serif"));
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")}) {
        if (installed.contains(family)) {
            font.setFamily(family);
            break;
        }
    }
    font.setPixelSize(kFontPixels);
    return font;
}

void SetScreenCursor(ScreenCursor cursor) {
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
