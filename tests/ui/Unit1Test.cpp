// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on the offscreen platform: start-up, the file choice, the options panel,
// completion in the drop-downs, and ending the program.

#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/Paths.h"
#include "gui/Hint.h"
#include "gui/TComboBox.h"
#include "gui/TProgressBar.h"
#include "gui/TSpinEdit.h"
#include "tests/support/MainWindowFixture.h"

namespace skarvel::ui {
namespace {

using testing::Controls;
using testing::WriteFile;

// Each test starts the window, with or without a file, and checks it through Controls and through
// children looked up by name.
class Unit1Test : public ::testing::Test, protected testing::MainWindowFixture {};

TEST_F(Unit1Test, StartedWithAFileShowsItAndItsSize) {
    // Written sparse, so only the file's size is real.
    testing::WriteSparseFile(folder / "movie.avi", 10000000);
    TForm1& form = Start(QString::fromStdString(folder / "movie.avi"));
    EXPECT_EQ(Controls(form).Edit1->text().toStdString(), folder / "movie.avi");
    EXPECT_TRUE(Controls(form).Button1->isEnabled());
    EXPECT_TRUE(Controls(form).Button2->isEnabled());
    // 10,000,000 bytes / 1024 is about 9,765.6 kilobytes, and / 1000 gives 9.77. The default
    // locale prints it with a comma.
    EXPECT_EQ(Controls(form).GroupBox1->title(), "Выбраный файл: (9,77 Мб)");
    // When started with a file, the focus begins on Button1.
    EXPECT_EQ(form.focusWidget(), Controls(form).Button1);
}

TEST_F(Unit1Test, APathThatNamesNoFileIsTakenAsItStands) {
    // A relative path to nothing is shown unchanged with a size of 0,00 Кб, and the commands are
    // still enabled.
    TForm1& form = Start(QStringLiteral("no such dir/with blanks.001"));
    EXPECT_EQ(Controls(form).Edit1->text(), "no such dir/with blanks.001");
    EXPECT_TRUE(Controls(form).Button1->isEnabled());
    EXPECT_EQ(Controls(form).GroupBox1->title(), "Выбраный файл: (0,00 Кб)");
}

TEST_F(Unit1Test, StartedWithoutAFileTheCommandsWait) {
    // Without a file both commands are disabled and the focus begins in Edit1.
    TForm1& form = Start();
    EXPECT_EQ(Controls(form).Edit1->text(), "");
    EXPECT_FALSE(Controls(form).Button1->isEnabled());
    EXPECT_FALSE(Controls(form).Button2->isEnabled());
    EXPECT_EQ(Controls(form).GroupBox1->title(), "Выберите файл");
    EXPECT_EQ(form.focusWidget(), Controls(form).Edit1);
}

TEST_F(Unit1Test, EveryControlHasItsPlaceTextAndState) {
    TForm1& form = Start();
    // The trailing blank is part of the expected caption.
    EXPECT_EQ(form.windowTitle(), "Skarvel - Разрезать и соединить файлы ");
    // 472 by 236 is the collapsed size, which the options panel later grows by 29.
    EXPECT_EQ(form.size(), QSize(472, 236));
    struct Control {
        const char* name;
        QRect geometry;
        QString text;
    };
    // QWidget::geometry is relative to the parent widget, so each rectangle is given in its
    // parent's coordinates.
    const Control controls[] = {
        {"Button1", {382, 17, 75, 25}, "Разрезать"},
        {"Button2", {382, 48, 75, 25}, "Соеденить"},
        {"GroupBox1", {13, 12, 356, 62}, "Выберите файл"},
        {"Edit1", {14, 25, 299, 21}, ""},
        {"Button3", {318, 24, 24, 23}, "..."},
        {"ProgressBar1", {13, 207, 356, 17}, ""},
        {"GroupBox2", {13, 84, 356, 108}, "Опции"},
        {"Label1", {18, 24, 108, 13}, "Размер части файла:"},
        {"ComboBox1", {133, 21, 71, 21}, "10Мб."},
        {"Label2", {216, 24, 118, 13}, "или укажите свой в Кб."},
        {"Label3", {18, 54, 171, 13}, "Расширение собираемого файла:"},
        {"ComboBox2", {196, 51, 69, 21}, "avi"},
        {"CheckBox3", {270, 53, 54, 17}, "Восст.:"},
        {"SpinEdit2", {325, 51, 28, 21}, "1"},
        {"CheckBox1", {18, 81, 329, 17}, "Сохранять собранный файл в отдельной выбранной папке"},
        {"CheckBox2", {16, 112, 185, 17}, "Части файла на разных дисках"},
        {"Label4", {225, 113, 65, 13}, "Кол-во част.:"},
        {"SpinEdit1", {296, 108, 43, 22}, "1"},
        {"Button4", {382, 161, 75, 25}, "Выход"},
        {"Label5", {376, 207, 89, 18}, ""},
    };
    for (const Control& control : controls) {
        SCOPED_TRACE(control.name);
        const QWidget* widget = form.findChild<QWidget*>(QString::fromLatin1(control.name));
        ASSERT_NE(widget, nullptr);
        // Label5 is held to its exact geometry, as the other kinds of widget are.
        if (qobject_cast<const QLabel*>(widget) != nullptr && widget != Controls(form).Label5) {
            // Labels fit their text: the place holds, the width may grow.
            EXPECT_EQ(widget->pos(), control.geometry.topLeft());
            EXPECT_GE(widget->width(), control.geometry.width());
            // A label may be at most 4 pixels wider than its set width, and never narrower.
            EXPECT_LE(widget->width(), control.geometry.width() + 4);
        } else {
            EXPECT_EQ(widget->geometry(), control.geometry);
        }
        QString text;
        // The casts run in order and a later match overwrites text, so a widget of several of
        // these kinds is checked by the last matching accessor.
        if (auto* button = qobject_cast<const QAbstractButton*>(widget)) text = button->text();
        if (auto* box = qobject_cast<const QGroupBox*>(widget)) text = box->title();
        if (auto* label = qobject_cast<const QLabel*>(widget)) text = label->text();
        if (auto* edit = qobject_cast<const QLineEdit*>(widget)) text = edit->text();
        if (auto* combo = qobject_cast<const QComboBox*>(widget)) text = combo->currentText();
        if (auto* spin = qobject_cast<const gui::TSpinEdit*>(widget)) text = spin->Text();
        EXPECT_EQ(text, control.text);
    }
    EXPECT_TRUE(Controls(form).Edit1->isReadOnly());
    // There are thirteen size presets, and the one at index 10 is 4.7Гб.
    EXPECT_EQ(Controls(form).ComboBox1->count(), 13);
    EXPECT_EQ(Controls(form).ComboBox1->itemText(10), "4.7Гб.");
    // Each entry is taken whole when chosen, "По размеру диска" too, and the list shows it all.
    gui::TComboBox* sizes = Controls(form).ComboBox1;
    // Choosing each entry must show it whole in the field, and the list view must be at least as
    // wide as that entry's text.
    for (int i = 0; i < sizes->count(); ++i) {
        sizes->setCurrentIndex(i);
        EXPECT_EQ(sizes->currentText(), sizes->itemText(i));
        EXPECT_GE(sizes->view()->minimumWidth(), sizes->fontMetrics().horizontalAdvance(sizes->itemText(i)));
    }
    // Puts the starting preset back after the loop left the last entry selected.
    sizes->setEditText(QStringLiteral("10Мб."));
    EXPECT_EQ(Controls(form).ComboBox2->count(), 12);
    EXPECT_EQ(Controls(form).ComboBox2->itemText(11), "pdf");
    // The bar starts at 1 on a scale of 1 to 100.
    EXPECT_EQ(Controls(form).ProgressBar1->Min(), 1);
    EXPECT_EQ(Controls(form).ProgressBar1->Max(), 100);
    EXPECT_EQ(Controls(form).ProgressBar1->Position(), 1);
    EXPECT_EQ(gui::HintOf(Controls(form).Button3), "Выбор файла");
    EXPECT_FALSE(Controls(form).CheckBox1->isChecked());
    EXPECT_FALSE(Controls(form).CheckBox2->isChecked());
    // The recovery files' choice is off, its count waiting for it.
    EXPECT_FALSE(testing::Child<QCheckBox>(form, "CheckBox3")->isChecked());
    // The count stays disabled while CheckBox3 is unticked, and the recovery test shows that
    // ticking it enables the count.
    EXPECT_FALSE(testing::Child<gui::TSpinEdit>(form, "SpinEdit2")->isEnabled());
    EXPECT_EQ(gui::HintOf(testing::Child<QCheckBox>(form, "CheckBox3")),
              "Записать при разрезке файлы восстановления: столько частей можно будет потерять или испортить, и они "
              "восстановятся");
}

TEST_F(Unit1Test, TabOrderRunsThroughTheGroupBoxesInTheirPlace) {
    TForm1& form = Start();
    // Labels, group boxes, the bar, CheckBox3 and SpinEdit2 are not in this list, so the walk
    // ignores them.
    const std::vector<QWidget*> order = {Controls(form).Button1,   Controls(form).Button2,   Controls(form).Edit1,     Controls(form).Button3,
                                         Controls(form).ComboBox1, Controls(form).ComboBox2, Controls(form).CheckBox1, Controls(form).CheckBox2,
                                         Controls(form).SpinEdit1, Controls(form).Button4};
    // Walk the focus chain once round; a drop-down's or spin box's own field stands for it.
    std::vector<QWidget*> seen;
    QWidget* widget = Controls(form).Button1;
    do {
        for (QWidget* control : order) {
            // A focus stop counts for a control if it is the control itself or one of its direct
            // children, such as the field inside a drop-down. Each control is recorded only on its
            // first visit.
            if ((widget == control || widget->parentWidget() == control) &&
                std::find(seen.begin(), seen.end(), control) == seen.end()) {
                seen.push_back(control);
            }
        }
        widget = widget->nextInFocusChain();
    } while (widget != Controls(form).Button1);
    EXPECT_EQ(seen, order);
}

// The second row of options lies below the collapsed panel's edge: Tab must not reach it, or
// Space would tick an option the user cannot see.
TEST_F(Unit1Test, TabReachesTheSecondOptionsRowOnlyWhenItCanBeSeen) {
    // A file is given so that both commands are enabled and take part in tabbing.
    TForm1& form = Start(QStringLiteral("movie.001"));
    const auto reached = [&] {
        std::vector<QWidget*> focused;
        Controls(form).Button1->setFocus();
        // Twelve presses are more than the ten stops in the tab order, so one press sequence
        // covers a full round.
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(form.focusWidget(), Qt::Key_Tab);
            focused.push_back(form.focusWidget());
        }
        return focused;
    };
    const auto contains = [](const std::vector<QWidget*>& list, QWidget* widget) {
        return std::find(list.begin(), list.end(), widget) != list.end();
    };
    const std::vector<QWidget*> collapsed = reached();
    EXPECT_TRUE(contains(collapsed, Controls(form).CheckBox1));
    EXPECT_FALSE(contains(collapsed, Controls(form).CheckBox2));

    // Ticking CheckBox1 expands the panel, which brings the second row into view and into the tab
    // path.
    Controls(form).CheckBox1->setChecked(true);
    EXPECT_TRUE(contains(reached(), Controls(form).CheckBox2));
}

TEST_F(Unit1Test, EnterPressesTheFocusedButton) {
    TForm1& form = Start();
    Controls(form).Button3->setFocus();
    QTest::keyClick(Controls(form).Button3, Qt::Key_Return);
    // filePresets gets one entry for each open dialog shown.
    EXPECT_EQ(responder.filePresets.size(), 1u);  // the open dialog was asked for
    Controls(form).Button4->setFocus();
    // The keypad's Enter arrives as Key_Enter with KeypadModifier, which is a different key from
    // Return.
    QTest::keyClick(Controls(form).Button4, Qt::Key_Enter, Qt::KeypadModifier);  // the keypad's Enter
    EXPECT_TRUE(application.Terminated());
}

TEST_F(Unit1Test, TheOptionsPanelGrowsAndShrinksByTwentyNinePixels) {
    TForm1& form = Start();
    const int atStart = form.height();
    Controls(form).CheckBox1->setChecked(true);
    // The same options give the same window, whatever frame the platform draws round it.
    EXPECT_EQ(form.height(), atStart + 29);
    const int expanded = form.height();
    // Everything grows by the same 29: the box goes from 108 to 137, the bar and Label5 from 207
    // to 236, and Exit from 161 to 190.
    EXPECT_EQ(Controls(form).GroupBox2->height(), 137);
    EXPECT_EQ(Controls(form).ProgressBar1->y(), 236);
    EXPECT_EQ(Controls(form).Button4->y(), 190);
    EXPECT_EQ(Controls(form).Label5->y(), 236);
    // CheckBox2 is ticked while the panel is expanded, so the collapse that follows can be seen to
    // untick it.
    Controls(form).CheckBox2->setChecked(true);

    Controls(form).CheckBox1->setChecked(false);
    EXPECT_EQ(expanded - form.height(), 29);
    EXPECT_EQ(form.height(), atStart);
    // Collapsing unticks the hidden option, so it no longer takes effect.
    EXPECT_FALSE(Controls(form).CheckBox2->isChecked());
    EXPECT_EQ(Controls(form).GroupBox2->height(), 108);
    EXPECT_EQ(Controls(form).ProgressBar1->y(), 207);
    EXPECT_EQ(Controls(form).Button4->y(), 161);
    EXPECT_EQ(Controls(form).Label5->y(), 207);
}

TEST_F(Unit1Test, TypingCompletesTheExtensionFromItsList) {
    TForm1& form = Start();
    QLineEdit* field = Controls(form).ComboBox2->lineEdit();
    field->clear();
    // Keys go to the box itself, as the platform delivers them.
    testing::TypeKeys(Controls(form).ComboBox2, "m");
    EXPECT_EQ(field->text(), "mpeg");
    // The completed tail stays selected, so the next key typed replaces it.
    EXPECT_EQ(field->selectedText(), "peg");
    testing::TypeKeys(Controls(form).ComboBox2, "p3");
    EXPECT_EQ(field->text(), "mp3");
    testing::TypeKeys(Controls(form).ComboBox2, "\b\bk");
    EXPECT_EQ(field->text(), "mk");
    testing::TypeKeys(field, "ЖЖЖЖ");  // straight into the field too; at most five characters
    // Only three of the four Ж fit: "mk" plus three characters reaches the five-character limit.
    EXPECT_EQ(field->text(), "mkЖЖЖ");
}

TEST_F(Unit1Test, TheOpenDialogSetsTheFileItsSizeAndTheCurrentFolder) {
    testing::WriteSparseFile(folder / "a.avi", 1400000);
    TForm1& form = Start();
    // Three queued answers: a file, an empty string for a cancel, and the same file again.
    responder.fileAnswers = {QString::fromStdString(folder / "a.avi"), QString(), QString::fromStdString(folder / "a.avi")};
    Controls(form).Button3->click();
    EXPECT_EQ(Controls(form).Edit1->text().toStdString(), folder / "a.avi");
    EXPECT_EQ(Controls(form).GroupBox1->title(), "Выбраный файл: (1,37 Мб)");
    // Picking a file also makes its folder the process's current directory.
    EXPECT_EQ(CurrentDirectory(), folder.Path().string());
    EXPECT_TRUE(Controls(form).Button1->isEnabled());

    Controls(form).Button3->click();  // cancelled: nothing changes
    EXPECT_EQ(Controls(form).Edit1->text().toStdString(), folder / "a.avi");
    EXPECT_EQ(Controls(form).GroupBox1->title(), "Выбраный файл: (1,37 Мб)");

    testing::WriteSparseFile(folder / "a.avi", 655360);
    Controls(form).Button3->click();  // the same file again: the size is read anew
    // 655,360 bytes / 1024 is exactly 640, so the size is shown in Кб.
    EXPECT_EQ(Controls(form).GroupBox1->title(), "Выбраный файл: (640,00 Кб)");
    // Each dialog opens preset with the last file chosen: empty the first time, then a.avi. The
    // cancelled dialog left the preset unchanged.
    EXPECT_EQ(responder.filePresets,
              (std::vector<QString>{QString(), QString::fromStdString(folder / "a.avi"),
                                    QString::fromStdString(folder / "a.avi")}));
}

TEST_F(Unit1Test, ATypedNameOfAFileThatDoesNotExistIsAccepted) {
    TForm1& form = Start();
    // A typed path that names no file is taken as it stands: its size is 0 and no warning box is
    // shown.
    responder.fileAnswers = {QStringLiteral("/no/such/folder/movie.001")};
    Controls(form).Button3->click();
    EXPECT_EQ(Controls(form).Edit1->text(), "/no/such/folder/movie.001");
    EXPECT_EQ(Controls(form).GroupBox1->title(), "Выбраный файл: (0,00 Кб)");
    EXPECT_TRUE(Controls(form).Button2->isEnabled());
    EXPECT_TRUE(responder.boxes.empty());
}

TEST_F(Unit1Test, ANewLocaleChangesTheDecimalSeparator) {
    testing::WriteSparseFile(folder / "movie.avi", 10000000);
    TForm1& form = Start();
    // After the C locale is set, the LocaleChange event makes the form print later sizes with a
    // dot.
    QLocale::setDefault(QLocale::c());
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(&form, &change);
    responder.fileAnswers = {QString::fromStdString(folder / "movie.avi")};
    Controls(form).Button3->click();
    EXPECT_EQ(Controls(form).GroupBox1->title(), "Выбраный файл: (9.77 Мб)");
}

TEST_F(Unit1Test, ExitEndsTheProgram) {
    TForm1& form = Start();
    // The click is queued, so it runs inside Run. Run then returns 0, and the application reports
    // that it has terminated.
    QTimer::singleShot(0, [&] { Controls(form).Button4->click(); });
    EXPECT_EQ(application.Run(), 0);
    EXPECT_TRUE(application.Terminated());
}

}  // namespace
}  // namespace skarvel::ui
