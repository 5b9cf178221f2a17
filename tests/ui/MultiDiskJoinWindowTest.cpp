// SPDX-License-Identifier: GPL-3.0-or-later
// A multi-disk join from the window, the real prompt answered through its own controls, with
// two temporary folders standing for two disks.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <filesystem>

#include "gui/TProgressBar.h"
#include "gui/TSpinEdit.h"
#include "gui/WindowLook.h"
#include "join/UnfinishedJoin.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/PromptControls.h"

namespace skarvel::ui {
namespace {

using testing::Controls;
using testing::ReadFile;
using testing::WriteFile;
using Prompt = testing::PromptControls;

// Runs the next scripted step each time the prompt is shown, as a person at the prompt.
class PromptPerson : public QObject {
public:
    // Installing the filter on the prompt sends each of its Show events through eventFilter below,
    // so the scripted steps run whenever the join shows the prompt.
    explicit PromptPerson(TForm2& prompt) : prompt_(prompt) { prompt.installEventFilter(this); }
    // Each showing takes the front step; once the deque is empty, later showings are answered with
    // Button1.
    std::deque<std::function<void(Prompt&)>> steps;
    // Counts every Show event, whether or not a step was left, so tests can compare counts before
    // and after a second join.
    int showings = 0;

protected:
    // The step is posted with a zero-delay timer, so it runs from the event loop after the Show
    // event has been delivered, not inside the prompt's own showing.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            ++showings;
            QTimer::singleShot(0, this, [this] {
                Prompt controls(prompt_);
                if (steps.empty()) return controls.Button1->click();  // nothing left to do: cancel
                // The step is taken off the deque before it runs, so a showing that the step
                // itself causes finds the next step at the front.
                auto step = std::move(steps.front());
                steps.pop_front();
                step(controls);
            });
        }
        // Returning false lets the Show event reach the prompt as usual.
        return false;
    }

private:
    // A reference: the prompt must outlive this object, which holds because the derived fixture's
    // person member is destroyed before the base fixture's forms.
    TForm2& prompt_;
};

class MultiDiskJoinWindowTest : public ::testing::Test, protected testing::MainWindowFixture {
protected:
    MultiDiskJoinWindowTest() {
        // disk1 and disk2 stand for two disks; out receives the joined movie.avi.
        for (const char* name : {"disk1", "disk2", "out"}) std::filesystem::create_directory(folder / name);
        // The three parts together read "one,two,three": part 001 on disk1, parts 002 and 003 on
        // disk2.
        WriteFile(folder / "disk1/movie.001", "one,");
        WriteFile(folder / "disk2/movie.002", "two,");
        WriteFile(folder / "disk2/movie.003", "three");
        Start(QString::fromStdString(folder / "disk1/movie.001"));
        Controls(*form1).CheckBox1->setChecked(true);
        Controls(*form1).CheckBox2->setChecked(true);
        Controls(*form1).SpinEdit1->SetText(QStringLiteral("3"));
        // The answer to the folder question, which sends the result into out.
        responder.folderAnswers = {QString::fromStdString(folder / "out")};
        // Created after Start, so form2 already exists to filter.
        person = std::make_unique<PromptPerson>(*form2);
    }

    // Gives the folder without a trailing slash; the prompt's field shows it with one.
    QString Disk(const char* name) const { return QString::fromStdString(folder / name); }

    std::unique_ptr<PromptPerson> person;
};

// Trace: the prompt for movie.002 opens at disk1/, and a first OK there draws a warning. Typing
// disk2 then joins movie.002, and the prompt for movie.003 opens at disk2/.
TEST_F(MultiDiskJoinWindowTest, AsksForEachDiskAndJoinsThePartsFromBoth) {
    QStringList fields, texts;
    bool mainWindowWaited = false;
    person->steps = {
        [&](Prompt& prompt) {
            fields << prompt.Edit1->text();
            texts << prompt.Label1->text();
            // While the prompt waits, it must be the active modal widget and the override cursor
            // must be the arrow.
            mainWindowWaited = QApplication::activeModalWidget() == form2.get() &&
                               QApplication::overrideCursor()->shape() == Qt::ArrowCursor;
            prompt.Button2->click();  // the part is not on this disk: a warning, the prompt stays
            prompt.Edit1->setText(Disk("disk2"));  // the other disk, typed without a slash
            prompt.Button2->click();
        },
        [&](Prompt& prompt) {
            fields << prompt.Edit1->text();
            texts << prompt.Label1->text();
            prompt.Edit1->setText(Disk("disk2"));
            QTest::keyClick(prompt.Edit1, Qt::Key_Return);
        },
    };
    // Records the largest progress bar maximum seen at any position change during the join.
    int maximum = 0;
    QObject::connect(Controls(*form1).ProgressBar1, &gui::TProgressBar::PositionSet,
                     [&](int) { maximum = std::max(maximum, Controls(*form1).ProgressBar1->Max()); });

    // The click returns only after the join has ended, because each prompt is answered within it.
    Controls(*form1).Button2->click();

    EXPECT_EQ(ReadFile(folder / "out/movie.avi"), "one,two,three");
    // The first part's disk, then the one the last part came from, which holds the next.
    EXPECT_EQ(fields, (QStringList{Disk("disk1") + "/", Disk("disk2") + "/"}));
    EXPECT_EQ(texts, (QStringList{"Укажите место размещения файла: movie.002",
                                  "Укажите место размещения файла: movie.003"}));
    EXPECT_TRUE(mainWindowWaited);
    EXPECT_EQ(maximum, 4);
    EXPECT_EQ(responder.Texts(), (QStringList{"В указаном месте отсутствует необходимый файл!",
                                              "Операция по соединению файлов выполнена!"}));
    // The first box is the missing-part warning, and its owner is the prompt rather than the main
    // window.
    EXPECT_EQ(responder.boxes[0].owner, form2.get());
    EXPECT_EQ(gui::CurrentScreenCursor(), gui::ScreenCursor::Default);
}

// The second prompt is left with Escape, which cancels after movie.002: the output keeps
// "one,two," and an .unfinished note beside it.
TEST_F(MultiDiskJoinWindowTest, ACancelKeepsWhatWasJoinedAndTheNextJoinCompletes) {
    person->steps = {
        [&](Prompt& prompt) {
            prompt.Edit1->setText(Disk("disk2"));
            prompt.Button2->click();
        },
        [&](Prompt& prompt) { QTest::keyClick(prompt.Edit1, Qt::Key_Escape); },
    };
    Controls(*form1).Button2->click();
    EXPECT_EQ(ReadFile(folder / "out/movie.avi"), "one,two,");
    EXPECT_EQ(responder.Texts().back(), "Операция по соединению файлов отменена!\n\n"
                                        "Собранный файл сохранён: соединение можно продолжить с части movie.003.");
    EXPECT_TRUE(std::filesystem::exists(folder / "out/movie.avi.unfinished"));

    // "Да" goes on after the parts kept: only the disk of the third is asked for.
    person->steps = {
        [&](Prompt& prompt) {
            prompt.Edit1->setText(Disk("disk2"));
            prompt.Button2->click();
        },
    };
    // Showings are counted from here, so only the prompts of the second join are measured.
    const int shownBefore = person->showings;
    responder.folderAnswers = {QString::fromStdString(folder / "out")};
    // True answers the question about going on from movie.003.
    responder.questionAnswers = {true};
    Controls(*form1).Button2->click();
    EXPECT_EQ(responder.QuestionTexts(), QStringList{"Продолжить соединение с части movie.003?"});
    EXPECT_EQ(person->showings - shownBefore, 1);
    EXPECT_EQ(ReadFile(folder / "out/movie.avi"), "one,two,three");
    EXPECT_EQ(responder.Texts().back(),
              "Операция по соединению файлов выполнена!\n\nСоединение продолжено с части movie.003");
    // Completing the join removes the note.
    EXPECT_FALSE(std::filesystem::exists(folder / "out/movie.avi.unfinished"));
}

TEST_F(MultiDiskJoinWindowTest, AfterACancelAJoinThatAsksNothingReportsCompletion) {
    // Button1 at the first prompt cancels before movie.002, leaving only "one," and a note.
    person->steps = {[&](Prompt& prompt) { prompt.Button1->click(); }};
    Controls(*form1).Button2->click();
    EXPECT_EQ(responder.Texts().back(), "Операция по соединению файлов отменена!\n\n"
                                        "Собранный файл сохранён: соединение можно продолжить с части movie.002.");

    // With a total of 1, the second join asks for no disk, so showings stays at the 1 from the
    // first run.
    Controls(*form1).SpinEdit1->SetText(QStringLiteral("1"));
    responder.folderAnswers = {QString::fromStdString(folder / "out")};
    // "Нет" to going on, then the file is replaced, as before there was a note.
    responder.questionAnswers = {false, true};
    Controls(*form1).Button2->click();
    EXPECT_EQ(responder.QuestionTexts(), (QStringList{"Продолжить соединение с части movie.002?",
                                                      "Файл movie.avi уже существует. Заменить?"}));
    EXPECT_EQ(person->showings, 1);
    EXPECT_EQ(responder.Texts().back(), "Операция по соединению файлов выполнена!");
}

TEST_F(MultiDiskJoinWindowTest, MorePartsThanExistCanOnlyBeCancelled) {
    // There is no movie.004 anywhere, so the third showing cannot be satisfied.
    Controls(*form1).SpinEdit1->SetText(QStringLiteral("4"));
    const auto answerFromDisk2 = [&](Prompt& prompt) {
        prompt.Edit1->setText(Disk("disk2"));
        prompt.Button2->click();
    };
    person->steps = {answerFromDisk2, answerFromDisk2, [&](Prompt& prompt) {
                         answerFromDisk2(prompt);  // movie.004 is nowhere
                         // A wrong folder keeps the prompt visible, so only Button1 can end it.
                         EXPECT_TRUE(form2->isVisible());
                         prompt.Button1->click();
                     }};
    Controls(*form1).Button2->click();
    EXPECT_EQ(ReadFile(folder / "out/movie.avi"), "one,two,three");
    EXPECT_EQ(responder.Texts().back(), "Операция по соединению файлов отменена!\n\n"
                                        "Собранный файл сохранён: соединение можно продолжить с части movie.004.");
}

TEST_F(MultiDiskJoinWindowTest, AnEmptyPartTotalCountsAsOne) {
    // An empty part total joins just movie.001 and never shows the prompt.
    Controls(*form1).SpinEdit1->SetText(QString());
    Controls(*form1).Button2->click();
    EXPECT_EQ(person->showings, 0);
    EXPECT_EQ(ReadFile(folder / "out/movie.avi"), "one,");
}

TEST_F(MultiDiskJoinWindowTest, ACloseRequestDuringAQuestionEndsItAsACancelThenTheProgram) {
    // Closing the main window while the prompt waits asks whether to stop; the responder has no
    // answer queued for it.
    person->steps = {[&](Prompt&) { form1->close(); }};
    // The click is posted, so the join runs inside application.Run's loop, which the close then
    // ends with status 0.
    QTimer::singleShot(0, [&] { Controls(*form1).Button2->click(); });
    EXPECT_EQ(application.Run(), 0);
    EXPECT_EQ(responder.QuestionTexts(), QStringList{"Прервать операцию?"});  // answered Нет
    EXPECT_EQ(ReadFile(folder / "out/movie.avi"), "one,");
    EXPECT_EQ(responder.Texts().back(), "Операция по соединению файлов отменена!\n\n"
                                        "Собранный файл сохранён: соединение можно продолжить с части movie.002.");
}

// The part copied before the question is on the device by then: the stop keeps it, and its
// note, for a join that goes on.
TEST_F(MultiDiskJoinWindowTest, StoppingDuringAQuestionKeepsTheWholePartsAndEndsTheProgram) {
    person->steps = {[&](Prompt&) { form1->close(); }};
    // This time the stop question is answered yes.
    responder.questionAnswers = {true};
    QTimer::singleShot(0, [&] { Controls(*form1).Button2->click(); });
    EXPECT_EQ(application.Run(), 0);
    EXPECT_EQ(ReadFile(folder / "out/movie.avi"), "one,");
    const std::optional<UnfinishedJoinNote> note = ReadUnfinishedNote(folder / "out/movie.avi");
    ASSERT_TRUE(note);
    // The note lists movie.001 as whole at 4 bytes, the length of "one,".
    EXPECT_EQ(note->whole, (std::vector<UnfinishedJoinNote::Part>{{"movie.001", 4}}));
    // Stopping this way shows no message box.
    EXPECT_TRUE(responder.boxes.empty());
    // The source part is left untouched.
    EXPECT_EQ(ReadFile(folder / "disk1/movie.001"), "one,");
}

// Value reads the text as typed; only leaving the field clamps it into 1..999. For example, "0"
// reads 0 and becomes "1" after leaving, and "" reads 1.
TEST(SpinEdit, ReadsItsTextAndKeepsItsLimitsOnlyWhenLeft) {
    QWidget window;
    gui::TSpinEdit spin(&window, 1, 999, 3);
    QLineEdit other(&window);
    window.show();
    struct Case {
        QString text;
        int value;
        QString afterLeaving;
    };
    const Case cases[] = {{"7", 7, "7"}, {"", 1, "1"}, {"0", 0, "1"}, {"-5", -5, "1"}, {"+12", 12, "12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        spin.SetText(c.text);
        EXPECT_EQ(spin.Value(), c.value);
        spin.setFocus();
        // A FocusOut event is sent straight to the spin edit to make it apply its limits.
        QFocusEvent leaving(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&spin, &leaving);
        EXPECT_EQ(spin.Text(), c.afterLeaving);
    }
    spin.SetText(QStringLiteral("1234"));
    // SetText keeps only the first three characters, so "1234" becomes "123".
    EXPECT_EQ(spin.Text(), "123");  // at most three characters
    spin.SetValue(999);
    // Stepping up at the maximum of 999 leaves the value at 999.
    spin.stepUp();
    EXPECT_EQ(spin.Value(), 999);
}

}  // namespace
}  // namespace skarvel::ui
