// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM while one of the window's boxes waits for the user ends the program as it does
// without a box: the box goes, a question counts as answered Нет, and the program's loop
// ends. The boxes are the real ones, on the offscreen platform; the signal is raised in
// this process while a box is shown, and arrives as main() has it arrive.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <csignal>
#include <filesystem>
#include <memory>

#include "gui/EndingSignals.h"
#include "tests/support/GuiTesting.h"
#include "tests/support/TempFolder.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

namespace skarvel::ui {
namespace {

using testing::Child;
using testing::ReadFile;
using testing::WriteFile;

class SignalWhileABoxIsShownTest : public ::testing::Test, protected testing::ApplicationFixture {
protected:
    SignalWhileABoxIsShownTest() {
        QObject::connect(&endingSignals, &gui::EndingSignals::Arrived, &application, [] { gui::StopAndEnd(); });
        // SIGTERM once a box of the program is up, as a session that ends would send it.
        QObject::connect(&lookForABox, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) return;
            boxText = box->text();
            lookForABox.stop();
            std::raise(SIGTERM);
        });
        lookForABox.start(10);
    }

    // Starts the window on `file` as the program does, and clicks `button` from its loop;
    // the loop's status once the program ends.
    int RunAndClick(const std::string& file, const char* button) {
        form1 = std::make_unique<TForm1>(file);
        form2 = std::make_unique<TForm2>(form1.get());
        form1->SetForm2(form2.get());
        form1->show();
        QTimer::singleShot(0, [this, button] { Child<QPushButton>(*form1, button)->click(); });
        return application.Run();
    }

    testing::ScopedCurrentDirectory restore{std::filesystem::current_path()};
    testing::TempFolder folder;
    testing::ModalWatchdog watchdog;  // a box left waiting is closed after a while: the test fails then
    gui::EndingSignals endingSignals;
    QTimer lookForABox;
    QString boxText;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
};

TEST_F(SignalWhileABoxIsShownTest, TheCompletionBoxGoesAndTheProgramEnds) {
    WriteFile(folder / "movie.avi", "twelve bytes");
    EXPECT_EQ(RunAndClick(folder / "movie.avi", "Button1"), 0);
    EXPECT_EQ(boxText, "Операция по разрезки файлов завершена!");
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(application.Terminated());
    EXPECT_EQ(endingSignals.Received(), SIGTERM);  // main() ends by it now
    EXPECT_EQ(ReadFile(folder / "movie.001"), "twelve bytes");  // the split was done before
}

TEST_F(SignalWhileABoxIsShownTest, AReplaceQuestionIsAnsweredNoAndNothingIsReplaced) {
    WriteFile(folder / "movie.001", "0123456789");
    WriteFile(folder / "movie.avi", "an older joined file");
    EXPECT_EQ(RunAndClick(folder / "movie.001", "Button2"), 0);
    EXPECT_EQ(boxText, "Файл movie.avi уже существует. Заменить?");
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_TRUE(application.Terminated());
    EXPECT_EQ(endingSignals.Received(), SIGTERM);
    EXPECT_EQ(ReadFile(folder / "movie.avi"), "an older joined file");
}

}  // namespace
}  // namespace skarvel::ui
