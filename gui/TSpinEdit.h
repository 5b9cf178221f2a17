// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A spin box whose value is read from its text as it stands: a decimal integer, or the
// minimum when the text is empty or no number. Only when it loses the focus is the text
// brought within its limits, so a value below the minimum can be read while typing.

#include <QAbstractSpinBox>

namespace skarvel::gui {

class TSpinEdit : public QAbstractSpinBox {
    Q_OBJECT

public:
    TSpinEdit(QWidget* parent, int minValue, int maxValue, int maxLength);

    int Value() const;
    void SetValue(int value);
    QString Text() const;
    void SetText(const QString& text);

protected:
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void BringWithinLimits();

    int minValue_;
    int maxValue_;
};

}  // namespace skarvel::gui
