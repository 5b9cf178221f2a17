// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A main window started as the program starts it, in a temporary folder, with the boxes
// answered by a recorder, numbers written with a comma, and the flushes skipped.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <filesystem>
#include <memory>

#include "gui/TComboBox.h"
#include "gui/TProgressBar.h"
#include "gui/TSpinEdit.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/GuiTesting.h"
#include "tests/support/TempFolder.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

namespace skarvel::testing {

// The main window's controls, found by their names as a person finds them by sight.
struct MainWindowControls {
    explicit MainWindowControls(QWidget& form)
        : Button1(Child<QPushButton>(form, "Button1")),
          Button2(Child<QPushButton>(form, "Button2")),
          Button3(Child<QPushButton>(form, "Button3")),
          Button4(Child<QPushButton>(form, "Button4")),
          GroupBox1(Child<QGroupBox>(form, "GroupBox1")),
          GroupBox2(Child<QGroupBox>(form, "GroupBox2")),
          Edit1(Child<QLineEdit>(form, "Edit1")),
          ComboBox1(Child<gui::TComboBox>(form, "ComboBox1")),
          ComboBox2(Child<gui::TComboBox>(form, "ComboBox2")),
          CheckBox1(Child<QCheckBox>(form, "CheckBox1")),
          CheckBox2(Child<QCheckBox>(form, "CheckBox2")),
          SpinEdit1(Child<gui::TSpinEdit>(form, "SpinEdit1")),
          Label1(Child<QLabel>(form, "Label1")),
          Label2(Child<QLabel>(form, "Label2")),
          Label3(Child<QLabel>(form, "Label3")),
          Label4(Child<QLabel>(form, "Label4")),
          Label5(Child<QLabel>(form, "Label5")),
          ProgressBar1(Child<gui::TProgressBar>(form, "ProgressBar1")) {}

    QPushButton *Button1, *Button2, *Button3, *Button4;
    QGroupBox *GroupBox1, *GroupBox2;
    QLineEdit* Edit1;
    gui::TComboBox *ComboBox1, *ComboBox2;
    QCheckBox *CheckBox1, *CheckBox2;
    gui::TSpinEdit* SpinEdit1;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    gui::TProgressBar* ProgressBar1;
};

inline MainWindowControls Controls(QWidget& form) { return MainWindowControls(form); }

class MainWindowFixture : public ApplicationFixture {
protected:
    MainWindowFixture() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    ~MainWindowFixture() { QLocale::setDefault(QLocale::system()); }

    // Creates both windows as the program does and shows the main one.
    ui::TForm1& Start(const QString& firstArgument = QString()) { return Start(firstArgument.toStdString()); }
    ui::TForm1& Start(const std::string& firstArgument) {
        form1 = std::make_unique<ui::TForm1>(firstArgument);
        form2 = std::make_unique<ui::TForm2>(form1.get());
        form1->SetForm2(form2.get());
        form1->show();
        return *form1;
    }

    // Durability is the engines' tests' to check (FaultCasesTest): here the flushes are skipped,
    // so that a loaded machine's syncfs does not set the pace of the window's tests.
    UnflushedSystemCalls unflushed;
    skarvel::ScopedSystemCalls unflushedScope{unflushed};
    ScopedCurrentDirectory restore{std::filesystem::current_path()};
    TempFolder folder;
    RecordingResponder responder;
    ModalWatchdog watchdog;
    std::unique_ptr<ui::TForm1> form1;
    std::unique_ptr<ui::TForm2> form2;
};

}  // namespace skarvel::testing
