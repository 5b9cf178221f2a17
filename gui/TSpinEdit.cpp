// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/TSpinEdit.h"

#include <QLineEdit>

#include <algorithm>

#include "text/Convert.h"

namespace skarvel::gui {

// maxLength limits how many characters can be typed; the value limits are separate.
TSpinEdit::TSpinEdit(QWidget* parent, int minValue, int maxValue, int maxLength)
    : QAbstractSpinBox(parent), minValue_(minValue), maxValue_(maxValue) {
    lineEdit()->setMaxLength(maxLength);
    // The control starts showing the minimum, so its text and Value agree from the start.
    SetValue(minValue);
}

// Any text that TryStrToInt cannot read counts as the minimum.
int TSpinEdit::Value() const { return TryStrToInt(Text().toStdString()).value_or(minValue_); }

// The value is clamped: with limits 1..10, SetValue(15) shows "10".
void TSpinEdit::SetValue(int value) { SetText(QString::number(std::clamp(value, minValue_, maxValue_))); }

QString TSpinEdit::Text() const { return lineEdit()->text(); }

void TSpinEdit::SetText(const QString& text) { lineEdit()->setText(text); }

// The step starts from the text as it stands, then clamps: with limits 1..10 and "25" typed, one
// step up gives 26, which shows as "10".
void TSpinEdit::stepBy(int steps) { SetValue(Value() + steps); }

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const {
    StepEnabled enabled = StepNone;
    // The arrows follow the current text, so a typed value below the minimum still leaves Up
    // enabled.
    if (Value() < maxValue_) enabled |= StepUpEnabled;
    if (Value() > minValue_) enabled |= StepDownEnabled;
    return enabled;
}

// Signs and digits can be typed; the value is judged when it is read.
QValidator::State TSpinEdit::validate(QString& input, int&) const {
    // Signs are allowed anywhere and the cursor position is ignored, because the text is judged
    // only when it is read.
    for (QChar c : input) {
        if (!c.isDigit() && c != '+' && c != '-') return QValidator::Invalid;
    }
    return QValidator::Acceptable;
}

// validate never returns Intermediate, so Qt never needs this; BringWithinLimits does the
// correcting.
void TSpinEdit::fixup(QString&) const {}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    // The base handler runs first, then the text is rewritten with its clamped value: with limits
    // 1..10, "25" becomes "10".
    BringWithinLimits();
}

void TSpinEdit::BringWithinLimits() { SetValue(Value()); }

}  // namespace skarvel::gui
