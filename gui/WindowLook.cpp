// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/WindowLook.h"

#include <QApplication>
#include <QFontDatabase>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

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

// The frame's margins as the window system tells them now. QWidget keeps a copy of its own
// that is brought up to date when the window moves, and a manager may frame a window
// without moving it: that copy can stay empty.
QMargins FrameMargins(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

void CentreOnScreen(QWidget& window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QSize outer = window.size().grownBy(FrameMargins(window));
    const QPoint frameAt(std::max(0, (screen->geometry().width() - outer.width()) / 2),
                         std::max(0, (screen->geometry().height() - outer.height()) / 2));
    // Placed by its frame through the window itself, which knows the frame it has now.
    if (QWindow* handle = window.windowHandle()) {
        handle->setFramePosition(frameAt);
    } else {
        window.move(frameAt);
    }
}

void CentreOnScreenOnceFramed(QWidget& window) {
    constexpr int kLookEveryMs = 20;
    constexpr int kLooks = 500;  // ten seconds, for a busy machine
    auto* look = new QTimer(&window);
    look->setInterval(kLookEveryMs);
    QObject::connect(look, &QTimer::timeout, &window, [&window, look, looksLeft = kLooks, centredFor = QMargins()]() mutable {
        // Centred again only when the frame itself changes.
        const QMargins frame = FrameMargins(window);
        if (frame != centredFor && !frame.isNull()) {
            centredFor = frame;
            CentreOnScreen(window);
        }
        if (--looksLeft == 0) look->deleteLater();
    });
    look->start();
}

}  // namespace skarvel::gui
