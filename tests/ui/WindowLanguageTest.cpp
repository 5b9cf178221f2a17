// SPDX-License-Identifier: GPL-3.0-or-later
// Both windows in the user's language: English captions, hints and boxes where the locale
// is neither Russian nor C, the texts exactly as written under Russian and C.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <cctype>

#include "gui/Hint.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/LocaleRows.h"
#include "tests/support/ScopedLanguage.h"

namespace skarvel::ui {
namespace {

using testing::Child;
using testing::LocaleName;
using testing::LocaleRow;
using testing::Controls;
using testing::WriteFile;

// A text as each language shows it.
struct Shown {
    QString russian;
    QString english;
};

class WindowLanguageTest : public ::testing::TestWithParam<LocaleRow>, protected testing::MainWindowFixture {
protected:
    QString Expected(const Shown& text) const { return GetParam().english ? text.english : text.russian; }

    // Chosen before the windows are made, as the program chooses at start.
    testing::ScopedLanguage language{GetParam().lang};
};

TEST_P(WindowLanguageTest, CaptionsAndHints) {
    TForm1& form = Start();
    const auto controls = Controls(form);
    const std::vector<std::pair<QString, Shown>> captions{
        {form.windowTitle(), {"Skarvel - Разрезать и соединить файлы ", "Skarvel - Split and join files"}},
        {controls.Button1->text(), {"Разрезать", "Split"}},
        {controls.Button2->text(), {"Соеденить", "Join"}},
        {controls.Button4->text(), {"Выход", "Exit"}},
        {controls.GroupBox1->title(), {"Выберите файл", "Select a file"}},
        {gui::HintOf(controls.Button3), {"Выбор файла", "Browse for a file"}},
        {controls.GroupBox2->title(), {"Опции", "Options"}},
        {controls.Label1->text(), {"Размер части файла:", "Part size:"}},
        {controls.Label2->text(), {"или укажите свой в Кб.", "or enter your own in KiB"}},
        {controls.Label3->text(), {"Расширение собираемого файла:", "Joined file extension:"}},
        {controls.CheckBox1->text(),
         {"Сохранять собранный файл в отдельной выбранной папке", "Save the joined file to a folder I choose"}},
        {controls.CheckBox2->text(), {"Части файла на разных дисках", "The parts are on different disks"}},
        {controls.Label4->text(), {"Кол-во част.:", "Parts:"}},
        {controls.ComboBox1->currentText(), {"10Мб.", "10MB."}},
        {controls.ComboBox1->itemText(0), {"640Кб.", "640KiB."}},
        {controls.ComboBox1->itemText(10), {"4.7Гб.", "4.7GB."}},
        {form2->windowTitle(), {"Следующий диск - сборка файла", "Next disk - Joining the parts"}},
        {Child<QGroupBox>(*form2, "GroupBox1")->title(), {"Место размещения файла", "File location"}},
        {Child<QPushButton>(*form2, "Button1")->text(), {"Отмена", "Cancel"}},
        {Child<QPushButton>(*form2, "Button2")->text(), {"Продолжить", "Continue"}},
    };
    for (const auto& [seen, text] : captions) EXPECT_EQ(seen, Expected(text));
}

// Each caption ends before the control beside it, in both languages.
TEST_P(WindowLanguageTest, CaptionsFitTheirPlaces) {
    TForm1& form = Start();
    const auto controls = Controls(form);
    const auto right = [](const QWidget* caption) { return caption->x() + caption->sizeHint().width(); };
    EXPECT_LE(right(controls.Label1), controls.ComboBox1->x());
    EXPECT_LE(right(controls.Label2), controls.GroupBox2->width());
    EXPECT_LE(right(controls.Label3), controls.ComboBox2->x());
    EXPECT_LE(right(controls.Label4), controls.SpinEdit1->x());
    EXPECT_LE(right(controls.CheckBox1), controls.GroupBox2->width());
    EXPECT_LE(right(controls.CheckBox2), controls.Label4->x());
    for (QPushButton* button : {controls.Button1, controls.Button2, controls.Button4}) {
        // The style's own least width says nothing of the text: the text itself must fit.
        EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 8)
            << button->text().toStdString();
    }
}

// The size caption keeps its locale's separator; English sizes are in IEC's units, 35,000,000
// bytes are 33.38 MiB, where the Russian text divides by 1000 × 1024.
TEST_P(WindowLanguageTest, TheChosenFilesSizeCaption) {
    testing::WriteSparseFile(folder / "movie.avi", 35000000);
    TForm1& form = Start(QString::fromStdString(folder / "movie.avi"));
    EXPECT_EQ(Controls(form).GroupBox1->title(), Expected({"Выбраный файл: (34,18 Мб)", "Selected file (33,38 MiB)"}));
    testing::WriteSparseFile(folder / "disk.iso", 2147483648LL);
    responder.fileAnswers = {QString::fromStdString(folder / "disk.iso")};
    Controls(form).Button3->click();
    EXPECT_EQ(Controls(form).GroupBox1->title(), Expected({"Выбраный файл: (2097,15 Мб)", "Selected file (2,00 GiB)"}));
}

// One box of each kind: the completion, a warning, a question and the default handler's.
TEST_P(WindowLanguageTest, Boxes) {
    WriteFile(folder / "movie.avi", "twelve bytes");
    TForm1& form = Start(QString::fromStdString(folder / "movie.avi"));
    Controls(form).Button1->click();
    Controls(form).ComboBox1->setEditText(QStringLiteral("0"));
    Controls(form).Button1->click();
    Controls(form).ComboBox1->setEditText(Expected({"10Мб.", "10MB."}));
    responder.questionAnswers = {false};
    Controls(form).Button1->click();
    Controls(form).Edit1->setText(QString::fromStdString(folder / "missing.avi"));
    Controls(form).Button1->click();

    const QStringList expectedBoxes{
        Expected({"Операция по разрезки файлов завершена!", "The file has been split!"}),
        Expected({"Размер частей файла указан неверно!", "Invalid part size!"}),
        // The platform's own text is English in every language.
        QString::fromStdString("Cannot open file \"" + (folder / "missing.avi") + "\". No such file or directory."),
    };
    EXPECT_EQ(responder.Texts(), expectedBoxes);
    EXPECT_EQ(responder.QuestionTexts(),
              QStringList{Expected({"Части файла movie.avi уже существуют (1). Заменить?",
                                    "Parts of movie.avi already exist (1). Replace them?"})});
}

// A preset pasted in the other language's form cuts the same parts.
TEST_P(WindowLanguageTest, ThePresetOfTheOtherLanguageCutsAlike) {
    WriteFile(folder / "movie.avi", std::string(1500000, 'x'));
    TForm1& form = Start(QString::fromStdString(folder / "movie.avi"));
    Controls(form).ComboBox1->setEditText(GetParam().english ? QStringLiteral("1.4Мб.") : QStringLiteral("1.4MB."));
    Controls(form).Button1->click();
    EXPECT_EQ(testing::ReadFile(folder / "movie.002"), std::string(100000, 'x'));
}

class QuestionButtonsTest : public ::testing::TestWithParam<LocaleRow>, protected testing::ApplicationFixture {
protected:
    testing::ScopedLanguage language{GetParam().lang};
    testing::ModalWatchdog watchdog;
};

// The question box's own buttons, as a person sees them.
TEST_P(QuestionButtonsTest, SayYesAndNo) {
    QStringList buttons;
    testing::WhenModalRuns([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons()) buttons << button->text();
        box->reject();
    });
    EXPECT_FALSE(gui::AskYesNo(nullptr, QStringLiteral("?")));
    buttons.sort();
    EXPECT_EQ(buttons, GetParam().english ? QStringList({"No", "Yes"}) : QStringList({"Да", "Нет"}));
}

const LocaleRow kLocales[] = {{"en_US.UTF-8", true}, {"ru_RU.UTF-8", false}, {"C.UTF-8", false}};

INSTANTIATE_TEST_SUITE_P(Locales, WindowLanguageTest, ::testing::ValuesIn(kLocales), LocaleName);
INSTANTIATE_TEST_SUITE_P(Locales, QuestionButtonsTest, ::testing::ValuesIn(kLocales), LocaleName);

}  // namespace
}  // namespace skarvel::ui
