// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/TApplication.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

#include "base/Errors.h"
#include "gui/Dialogs.h"
#include "gui/TProgressBar.h"
#include "tests/support/GuiTesting.h"

namespace skarvel::gui {
namespace {

using testing::ApplicationFixture;
using testing::RecordingResponder;

// The fixture's responder collects each message box shown and each folder question asked. The
// tests read these back through boxes, Texts(), folderAnswers and folderOwners.
class ApplicationTest : public ::testing::Test, protected ApplicationFixture {
protected:
    RecordingResponder responder;
};

TEST_F(ApplicationTest, AnErrorInAHandlerShowsTheStopBoxAndNeverLeavesTheSlot) {
    QPushButton button;
    // GuardedSlot wraps the handler, so the EFCreateError thrown here ends as one recorded Stop
    // box instead of leaving the slot.
    QObject::connect(&button, &QPushButton::clicked, GuardedSlot([] {
        throw EFCreateError("/media/cd/movie.001", "Read-only file system");
    }));
    button.click();  // an exception leaving a slot would end the test program here
    ASSERT_EQ(responder.boxes.size(), 1u);
    const ShownMessageBox& box = responder.boxes.front();
    // The text is the exception's message with a full stop added after it.
    EXPECT_EQ(box.text, "Cannot create file \"/media/cd/movie.001\". Read-only file system.");
    EXPECT_EQ(box.title, "Skarvel");
    EXPECT_EQ(box.icon, MessageIcon::Stop);
    // A box raised from a guarded slot has no owner window.
    EXPECT_EQ(box.owner, nullptr);
}

TEST_F(ApplicationTest, TheStopBoxAddsNoFullStopAfterPunctuation) {
    // One message ends in ")" and the other already ends in "."; in both cases the expected text
    // gains no further full stop.
    application.Guarded([] { throw Exception("Нет места (диск полон)"); });
    application.Guarded([] { throw EConvertError::NotAnInteger("x"); });
    EXPECT_EQ(responder.Texts(), (QStringList{"Нет места (диск полон)", "'x' is not a valid integer value."}));
}

TEST_F(ApplicationTest, AnEndRequestDuringAHandlerEndsTheLoopOnlyAfterIt) {
    bool boxShownBeforeTheEnd = false;
    // A zero-delay single shot runs only once Run has started the event loop, so the handler runs
    // inside the loop that Terminate is asked to end.
    QTimer::singleShot(0, [&] {
        application.Guarded([&] {
            application.Terminate();          // the close box, clicked during a command
            application.ProcessMessages();    // the loop must go on running
            ShowMessageBox(nullptr, QStringLiteral("Готово!"), MessageIcon::Information);
            boxShownBeforeTheEnd = true;
        });
    });
    // The watchdog ends a loop that never stops with exit code 1 after ten seconds, so the test
    // fails on the return value instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(10000);
    EXPECT_EQ(application.Run(), 0);
    EXPECT_TRUE(boxShownBeforeTheEnd);
    // Terminated still reports true after Run has returned.
    EXPECT_TRUE(application.Terminated());
}

TEST_F(ApplicationTest, AnEndRequestWhileIdleEndsTheLoop) {
    QTimer::singleShot(0, [&] { application.Terminate(); });
    EXPECT_EQ(application.Run(), 0);
}

TEST_F(ApplicationTest, TheFolderBrowserGivesAFolderEndingInASlash) {
    // The answers are used in order: a folder, the root folder, and an empty string for a question
    // that was cancelled.
    responder.folderAnswers = {QStringLiteral("/media/cd"), QStringLiteral("/"), QString()};
    QWidget owner;
    // A slash is added after a folder, the root stays "/" without a second slash, and the empty
    // answer gives std::nullopt.
    EXPECT_EQ(BrowseForFolder(&owner, QStringLiteral("Выберите")), QStringLiteral("/media/cd/"));
    EXPECT_EQ(BrowseForFolder(&owner, QStringLiteral("Выберите")), QStringLiteral("/"));
    EXPECT_EQ(BrowseForFolder(&owner, QStringLiteral("Выберите")), std::nullopt);
    // The owner widget passed in reaches the folder question.
    EXPECT_EQ(responder.folderOwners.front(), &owner);
}

TEST(ProgressBar, KeepsItsRangeRules) {
    TProgressBar bar;
    EXPECT_EQ(bar.Min(), 1);
    EXPECT_EQ(bar.Max(), 100);
    // Position 0 lies below the default minimum of 1. The set value is kept, but the shown value
    // stops at the bottom.
    bar.SetPosition(0);
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_EQ(bar.value(), bar.minimum());  // shows empty
    bar.SetMaximum(3);
    // Position 7 is above a maximum of 3, so the shown value stops at the top.
    bar.SetPosition(7);
    EXPECT_EQ(bar.Position(), 7);
    EXPECT_EQ(bar.value(), bar.maximum());  // shows full
    try {
        // A maximum of 0 is refused with EPropertyOutOfRange, and the old maximum of 3 stays.
        bar.SetMaximum(0);
        FAIL() << "no error";
    } catch (const EPropertyOutOfRange& error) {
        EXPECT_STREQ(error.what(), "TProgressBar property out of range");
    }
    EXPECT_EQ(bar.Max(), 3);
}

TEST(ProgressBar, ShowsHowFarALongStepHasComeAndKeepsThePositionSet) {
    TProgressBar bar;
    bar.SetMaximum(5);
    bar.SetPosition(2);
    // ShowPartway moves only the shown value, so Position still reads the 2 that was set.
    bar.ShowPartway(2.5);
    EXPECT_EQ(bar.Position(), 2);
    const double fill = static_cast<double>(bar.value() - bar.minimum()) / (bar.maximum() - bar.minimum());
    // On a bar from 1 to 5, the point 2.5 lies 1.5 above the minimum over a span of 4, so the fill
    // is 0.375.
    EXPECT_DOUBLE_EQ(fill, 1.5 / 4);  // half way from 2 to 3 on a bar from 1 to 5
    bar.SetPosition(3);
    // The shown value is the position times kStepsPerPosition, which gives the bar room for
    // partway steps between whole positions.
    EXPECT_EQ(bar.value(), 3 * TProgressBar::kStepsPerPosition);
    bar.ShowPartway(9);
    // A partway point of 9, past the maximum of 5, shows a full bar.
    EXPECT_EQ(bar.value(), bar.maximum());  // no further than full
}

}  // namespace
}  // namespace skarvel::gui
