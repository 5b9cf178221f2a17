// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The next-disk prompt's controls, found by their names as a person finds them by sight.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "tests/support/GuiTesting.h"

namespace skarvel::testing {

struct PromptControls {
    explicit PromptControls(QWidget& prompt)
        : Image1(Child<QLabel>(prompt, "Image1")),
          Label1(Child<QLabel>(prompt, "Label1")),
          GroupBox1(Child<QGroupBox>(prompt, "GroupBox1")),
          Edit1(Child<QLineEdit>(prompt, "Edit1")),
          Button1(Child<QPushButton>(prompt, "Button1")),
          Button2(Child<QPushButton>(prompt, "Button2")),
          Button3(Child<QPushButton>(prompt, "Button3")) {}

    QLabel *Image1, *Label1;
    QGroupBox* GroupBox1;
    QLineEdit* Edit1;
    QPushButton *Button1, *Button2, *Button3;
};

}  // namespace skarvel::testing
