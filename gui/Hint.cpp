// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/Hint.h"

#include <QCursor>
#include <QEvent>
#include <QTimer>
#include <QToolTip>

namespace skarvel::gui {
namespace {

constexpr int kShowAfterMs = 500;
constexpr int kHideAfterMs = 2500;

// Each SetHint creates one watcher, parented to its control, so it is deleted with the control.
class HintWatcher : public QObject {
public:
    HintWatcher(QWidget* control, QString text) : QObject(control), control_(control), text_(std::move(text)) {
        pause_.setSingleShot(true);
        pause_.setInterval(kShowAfterMs);
        // The timer starts on each Enter; 500 ms later the tooltip appears at the pointer and
        // lasts 2500 ms, unless a Leave or a press hides it first.
        connect(&pause_, &QTimer::timeout, this, [this] {
            QToolTip::showText(QCursor::pos(), text_, control_, QRect(), kHideAfterMs);
        });
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Enter: pause_.start(); break;
            case QEvent::Leave:
            case QEvent::MouseButtonPress:
                pause_.stop();
                QToolTip::hideText();
                break;
            // Consuming Qt's own tooltip request keeps the platform's tooltip handling from
            // showing a second tip with its own delay.
            case QEvent::ToolTip: return true;  // ours, with our own timing
            default: break;
        }
        return false;
    }

private:
    QWidget* control_;
    QString text_;
    QTimer pause_;
};

// The text is kept as a dynamic property, so HintOf can read it back whether or not a watcher
// shows it.
constexpr const char* kHintProperty = "hint";

}  // namespace

void SetHint(QWidget* control, const QString& text) {
    SetHintText(control, text);
    // The watcher is owned by the control through its QObject parent, so this bare new does not
    // leak.
    new HintWatcher(control, text);
}

void SetHintText(QWidget* control, const QString& text) { control->setProperty(kHintProperty, text); }

QString HintOf(const QWidget* control) { return control->property(kHintProperty).toString(); }

}  // namespace skarvel::gui
