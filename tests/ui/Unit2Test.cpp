// SPDX-License-Identifier: GPL-3.0-or-later
// The next-disk prompt driven through its own controls on the offscreen platform.

#include "ui/Unit2.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

#include <filesystem>

#include "platform/Paths.h"
#include "gui/WindowLook.h"
#include "tests/support/GuiTesting.h"
#include "tests/support/PromptControls.h"
#include "tests/support/TempFolder.h"

namespace skarvel::ui {
namespace {

using testing::ApplicationFixture;
using testing::RecordingResponder;
using testing::TempFolder;
using testing::WhenModalRuns;
using testing::WriteFile;

// Each test starts with a shown main window and a prompt already prepared for "movie.002" in a
// fresh temporary folder. Members are built in declaration order and destroyed in reverse. The
// current directory is saved first and put back last, after the prompt, which changes it when a
// part is found, is gone. The prompt is declared after its parent window, so it is destroyed
// first.
class Unit2Test : public ::testing::Test, protected ApplicationFixture {
protected:
    Unit2Test() {
        // A fixed geometry gives the centring test known numbers: a 472 × 236 window at (200,
        // 100).
        mainWindow.setGeometry(200, 100, 472, 236);
        mainWindow.show();
        // As the join asks for a part: the expected name as the mask, the first part's folder.
        prompt.Prepare(QuestionFor("movie.002"));
    }

    // Tests call this again to prepare a new question mid-test; only the name and folder are set,
    // so `canGoOnWithout` stays false unless a test sets it.
    NextDiskQuestion QuestionFor(const std::string& expectedName) const {
        NextDiskQuestion question;
        question.expectedName = expectedName;
        // The folder ends in "/", which the browse test expects as the first start folder.
        question.folder = disk.Path().string() + "/";
        return question;
    }

    // Asks as the multi-disk join does and runs `action` inside the prompt's loop; gives how
    // the showing ended.
    PromptResult ShowAndThen(std::function<void()> action) {
        // The action has to be queued before `Ask`, because `Ask` does not return until the
        // showing ends.
        WhenModalRuns(std::move(action));
        const PromptResult result = prompt.Ask();
        // EXPECT rather than ASSERT, so the result is still returned to the caller; a fired
        // watchdog means the action left the prompt open.
        EXPECT_FALSE(watchdog.Fired()) << "the prompt stayed open";
        return result;
    }

    // A showing that ends with the part found, so that what a later showing leaves shows.
    void FindThePart() {
        WriteFile(disk / "movie.002", "x");
        // An ASSERT here returns only from this helper, so the calling test still runs after a
        // failure.
        ASSERT_EQ(ShowAndThen([&] { controls.Button2->click(); }), PromptResult::PartFound);
    }

    // Declared first so it is restored last, after every member that might change the current
    // directory.
    testing::ScopedCurrentDirectory restore{std::filesystem::current_path()};
    TempFolder disk;
    RecordingResponder responder;
    testing::ModalWatchdog watchdog;
    QWidget mainWindow;
    TForm2 prompt{&mainWindow};
    // Looks up the prompt's controls, so it has to come after `prompt`.
    testing::PromptControls controls{prompt};
};

TEST_F(Unit2Test, HasItsCaptionControlsAndTabOrder) {
    EXPECT_EQ(prompt.windowTitle(), "Следующий диск - сборка файла");
    EXPECT_EQ(prompt.size(), QSize(408, 174));
    EXPECT_EQ(controls.GroupBox1->title(), "Место размещения файла");
    EXPECT_EQ(controls.Button1->text(), "Отмена");
    EXPECT_EQ(controls.Button2->text(), "Продолжить");
    EXPECT_EQ(controls.Button3->text(), "...");
    EXPECT_TRUE(controls.Button2->isDefault());
    EXPECT_EQ(controls.Edit1->geometry(), QRect(13, 23, 320, 21));
    EXPECT_EQ(controls.Button1->geometry(), QRect(305, 134, 84, 25));
    EXPECT_EQ(controls.Image1->geometry(), QRect(16, 16, 32, 32));
    EXPECT_EQ(controls.Image1->pixmap().size(), QSize(32, 32));
    EXPECT_TRUE(controls.Label1->wordWrap());
    // The tab order checked here is Edit1, then Button3, then Button1, then Button2.
    EXPECT_EQ(controls.Edit1->nextInFocusChain(), controls.Button3);
    EXPECT_EQ(controls.Button3->nextInFocusChain(), controls.Button1);
    EXPECT_EQ(controls.Button1->nextInFocusChain(), controls.Button2);
}

// Where the recovery files can rebuild the part, a button left of the others goes on
// without it; otherwise the prompt is as ever.
TEST_F(Unit2Test, GoingOnWithoutThePartIsOfferedOnlyWhereItCanBeRebuilt) {
    // Button4 exists even while hidden; it is looked up once and checked across all three
    // showings.
    auto* without = testing::Child<QPushButton>(prompt, "Button4");
    EXPECT_EQ(without->text(), "Без диска");
    EXPECT_EQ(without->geometry(), QRect(113, 134, 84, 25));
    EXPECT_EQ(ShowAndThen([&] {
        EXPECT_FALSE(without->isVisible());
        controls.Button1->click();
    }), PromptResult::NoAnswer);
    NextDiskQuestion question = QuestionFor("movie.002");
    question.canGoOnWithout = true;
    prompt.Prepare(question);
    EXPECT_EQ(ShowAndThen([&] {
        EXPECT_TRUE(without->isVisible());
        without->click();
    }), PromptResult::GoOnWithout);
    // A new question without the flag hides the button again, so the flag never carries over from
    // the earlier question.
    prompt.Prepare(QuestionFor("movie.003"));
    EXPECT_EQ(ShowAndThen([&] {
        EXPECT_FALSE(without->isVisible());
        controls.Button1->click();
    }), PromptResult::NoAnswer);
}

TEST_F(Unit2Test, ContinueClosesWithOneWhenThePartIsThere) {
    WriteFile(disk / "movie.002", "x");
    EXPECT_EQ(ShowAndThen([&] {
        // The prompt is the active modal widget, and an arrow override cursor is in place during
        // the showing.
        EXPECT_EQ(QApplication::activeModalWidget(), &prompt);  // the main window waits
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
        controls.Button2->click();
    }), PromptResult::PartFound);
    // A part found on the first try raises no box.
    EXPECT_TRUE(responder.boxes.empty());
}

TEST_F(Unit2Test, AMissingPartWarnsAndKeepsThePromptOpenUntilItAppears) {
    EXPECT_EQ(ShowAndThen([&] {
        controls.Button2->click();
        ASSERT_EQ(responder.boxes.size(), 1u);
        EXPECT_EQ(responder.boxes[0].text, "В указаном месте отсутствует необходимый файл!");
        EXPECT_EQ(responder.boxes[0].icon, gui::MessageIcon::Warning);
        // The warning is owned by the prompt. The prompt stays visible, so the user can change the
        // disk and press Continue again.
        EXPECT_EQ(responder.boxes[0].owner, &prompt);
        EXPECT_TRUE(prompt.isVisible());
        WriteFile(disk / "movie.002", "x");  // the other disk is in the drive now
        controls.Button2->click();
    }), PromptResult::PartFound);
    // Still one box: the second Continue found the part without warning.
    EXPECT_EQ(responder.boxes.size(), 1u);
}

TEST_F(Unit2Test, AFolderTypedWithoutSlashWorksAndAHiddenPartDoesNotCount) {
    std::filesystem::create_directory(disk / "films");
    WriteFile(disk / "films/movie.002", "x");
    WriteFile(disk / ".movie.002", "x");
    // The only file in the folder that matches the mask is the hidden one.
    prompt.Prepare(QuestionFor(".movie.002"));
    EXPECT_EQ(ShowAndThen([&] {
        controls.Button2->click();  // only the hidden one is in the folder: not counted
        EXPECT_EQ(responder.boxes.size(), 1u);
        // Preparing a new question while the prompt is showing is allowed; the typed folder has no
        // trailing "/".
        prompt.Prepare(QuestionFor("movie.002"));
        controls.Edit1->setText(QString::fromStdString(disk / "films"));
        controls.Button2->click();
    }), PromptResult::PartFound);
    // `canonical` resolves links in the temporary folder's path, so the compared strings agree.
    EXPECT_EQ(CurrentDirectory(), std::filesystem::canonical(disk / "films").string());
}

TEST_F(Unit2Test, AnEmptyOrUnusableFolderFieldCountsInTheRoot) {
    // Covers an empty field, a missing absolute folder and a relative path. Each one warns once
    // and leaves "/" as the current directory.
    for (const char* field : {"", "/no/such/folder/", "relative-nowhere"}) {
        SCOPED_TRACE(field);
        // Boxes are cleared on each pass, so every field is counted on its own.
        responder.boxes.clear();
        controls.Edit1->setText(QString::fromUtf8(field));
        EXPECT_EQ(ShowAndThen([&] {
            controls.Button2->click();
            EXPECT_EQ(responder.boxes.size(), 1u);
            EXPECT_EQ(CurrentDirectory(), "/");
            controls.Button1->click();
        }), PromptResult::NoAnswer);
    }
}

// Each question starts without an answer: what an earlier showing found never answers a
// later one that was cancelled or closed.
TEST_F(Unit2Test, EscapeAndTheCloseBoxEndTheQuestionWithoutTheEarlierAnswer) {
    FindThePart();
    // FindThePart ran just before, so a stale PartFound would show here; Escape has to give
    // NoAnswer.
    EXPECT_EQ(ShowAndThen([&] { QTest::keyClick(controls.Edit1, Qt::Key_Escape); }), PromptResult::NoAnswer);
    FindThePart();
    EXPECT_EQ(ShowAndThen([&] { prompt.close(); }), PromptResult::NoAnswer);
}

TEST_F(Unit2Test, EnterInTheFolderFieldActsAsContinue) {
    WriteFile(disk / "movie.002", "x");
    EXPECT_EQ(ShowAndThen([&] {
        controls.Edit1->setFocus();
        // Button2 is the default button, so Return in the field finds the part.
        QTest::keyClick(controls.Edit1, Qt::Key_Return);
    }), PromptResult::PartFound);
}

TEST_F(Unit2Test, EnterPressesTheFocusedButton) {
    FindThePart();
    EXPECT_EQ(ShowAndThen([&] {
        controls.Button1->setFocus();
        // The part exists, so a default-button press would give PartFound; NoAnswer proves the
        // focused Cancel took the key.
        QTest::keyClick(controls.Button1, Qt::Key_Return);
    }), PromptResult::NoAnswer);
}

TEST_F(Unit2Test, TheBrowserStartsInTheFieldsFolderWhenItIsThere) {
    // Null answers cancel both browse dialogs. The button is clicked outside any showing, so only
    // the start folders are recorded.
    responder.folderAnswers = {QString(), QString()};
    controls.Button3->click();  // the field holds the disk's folder
    controls.Edit1->setText(QString::fromStdString(disk / "gone/"));
    controls.Button3->click();  // a folder that is not there: the desktop, or a removable disk
    ASSERT_EQ(responder.folderStarts.size(), 2u);
    EXPECT_EQ(responder.folderStarts[0].toStdString(), disk.Path().string() + "/");
    EXPECT_NE(responder.folderStarts[1].toStdString(), disk / "gone/");
}

TEST_F(Unit2Test, BrowsingFillsTheFieldAndCancelKeepsIt) {
    // The first answer has no trailing "/"; the field receives one added. The second, null answer
    // leaves the field as it was.
    responder.folderAnswers = {QStringLiteral("/media/cd"), QString()};
    controls.Button3->click();
    EXPECT_EQ(controls.Edit1->text(), "/media/cd/");
    controls.Button3->click();
    EXPECT_EQ(controls.Edit1->text(), "/media/cd/");
    EXPECT_EQ(responder.folderTitles.front(), "Выберите место размещения части файла");
    EXPECT_EQ(responder.folderOwners.front(), &prompt);
}

TEST_F(Unit2Test, OnceTheProgramIsAskedToEndAShowingEndsAtOnce) {
    bool ran = false;
    // The zero-delay timer runs the body inside `application.Run()`, so `Terminate` takes effect
    // in a running event loop.
    QTimer::singleShot(0, [&] {
        application.Guarded([&] {
            EXPECT_EQ(ShowAndThen([&] {
                application.Terminate();  // while the prompt waits
            }), PromptResult::NoAnswer);
            EXPECT_FALSE(prompt.isVisible());
            EXPECT_EQ(prompt.Ask(), PromptResult::NoAnswer);  // does not show at all now
            ran = true;
        });
    });
    application.Run();
    // `ran` proves the queued body ran to its end.
    EXPECT_TRUE(ran);
}

TEST_F(Unit2Test, FirstShowingIsCentredOnTheMainWindowLaterOnesStayPut) {
    ShowAndThen([&] {
        const QRect main = mainWindow.frameGeometry();
        const QRect own = prompt.frameGeometry();
        // With client sizes alone, (472 − 408) / 2 + 200 = 232 and (236 − 174) / 2 + 100 = 131;
        // the tolerance of 1 allows for odd halves.
        EXPECT_NEAR(own.left(), (main.width() - own.width()) / 2 + main.left(), 1);
        EXPECT_NEAR(own.top(), (main.height() - own.height()) / 2 + main.top(), 1);
        prompt.move(10, 20);  // the user drags it
        controls.Button1->click();
    });
    ShowAndThen([&] {
        // A later showing keeps the position the user gave it and does not centre again.
        EXPECT_EQ(prompt.pos(), QPoint(10, 20));
        controls.Button1->click();
    });
}

}  // namespace
}  // namespace skarvel::ui
