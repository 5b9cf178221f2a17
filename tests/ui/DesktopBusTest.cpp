// SPDX-License-Identifier: GPL-3.0-or-later
// What the window tells the desktop over the session bus, as dbus-monitor sees it: the
// progress on the task manager's entry, cleared when a command ends, and the notification
// of a long command's end. These skip without a session bus; scripts/test.sh runs every test
// under a bus of its own, and ctest has an entry that runs them under one too.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProgressBar>
#include <QTest>
#include <QThread>

#include <cstdlib>
#include <regex>
#include <sstream>

#include "gui/DesktopNotification.h"
#include "gui/TaskbarProgress.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/RunProgram.h"

namespace skarvel::ui {
namespace {

using testing::Controls;

// dbus-monitor on the session bus, its output in a file; Messages() waits until a marker
// sent after everything else has come through, so nothing sent before it is missing. It
// sees only what this test program sends: other tests may share the bus meanwhile.
class BusMonitor {
public:
    BusMonitor()
        : output_(folder_ / "monitor"),
          monitor_({"dbus-monitor", "--session", "sender='" + QDBusConnection::sessionBus().baseService().toStdString() + "'"},
                   folder_.Path().string(), output_) {
        // The monitor is ready once it sees what we send.
        Mark("Ready");
    }
    ~BusMonitor() { monitor_.Signal(SIGTERM); }

    // The messages seen since the monitor was ready, one block of lines each.
    std::vector<std::string> Messages(const char* member) {
        const std::string seen = Mark("Done");
        std::vector<std::string> blocks;
        std::istringstream lines(seen.substr(seen.find("member=Ready")));
        std::string line;
        while (std::getline(lines, line)) {
            if (line.empty() || line.front() != ' ') {
                blocks.push_back(line);
            } else if (!blocks.empty()) {
                blocks.back() += "\n" + line;
            }
        }
        std::erase_if(blocks, [&](const std::string& block) {
            return block.find(std::string("member=") + member + "\n") == std::string::npos &&
                   !block.ends_with(std::string("member=") + member);
        });
        return blocks;
    }

private:
    std::string Mark(const char* member) {
        for (int tries = 0; tries < 500; ++tries) {
            QDBusConnection::sessionBus().send(QDBusMessage::createSignal(
                QStringLiteral("/test"), QStringLiteral("io.github.skarvel.Test"), QString::fromLatin1(member)));
            QCoreApplication::processEvents();
            QThread::msleep(10);
            const std::string seen = testing::ReadFile(output_);
            if (seen.find(std::string("member=") + member) != std::string::npos) return seen;
        }
        ADD_FAILURE() << "dbus-monitor saw no " << member;
        return {};
    }

    testing::TempFolder folder_;
    std::string output_;
    testing::StartedProgram monitor_;
};

struct EntryUpdate {
    double progress;
    bool visible;
};

std::vector<EntryUpdate> Updates(const std::vector<std::string>& blocks) {
    static const std::regex progress(R"(string "progress"\s+variant\s+double (\S+))");
    static const std::regex visible(R"(string "progress-visible"\s+variant\s+boolean (\w+))");
    std::vector<EntryUpdate> updates;
    for (const std::string& block : blocks) {
        EXPECT_NE(block.find("string \"application://io.github.skarvel.Skarvel.desktop\""), std::string::npos) << block;
        std::smatch p, v;
        if (!std::regex_search(block, p, progress) || !std::regex_search(block, v, visible)) {
            ADD_FAILURE() << block;
            continue;
        }
        updates.push_back({std::stod(p[1]), v[1] == "true"});
    }
    return updates;
}

class DesktopBusTest : public ::testing::Test, protected testing::MainWindowFixture {
protected:
    void SetUp() override {
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr || !QDBusConnection::sessionBus().isConnected()) {
            GTEST_SKIP() << "no session bus; run under dbus-run-session";
        }
    }
};

TEST_F(DesktopBusTest, TheEntryFollowsTheBarAndIsClearedAtTheEnd) {
    BusMonitor monitor;
    QProgressBar bar;
    bar.setRange(0, 200);
    gui::TaskbarProgress taskbar;
    taskbar.Follow(&bar);
    bar.setValue(50);  // within the interval: sent once it is due, as the last value then
    bar.setValue(100);
    for (int waited = 0; waited < 100 && monitor.Messages("Update").size() < 2; ++waited) QThread::msleep(10);
    taskbar.Clear();
    const std::vector<EntryUpdate> updates = Updates(monitor.Messages("Update"));
    ASSERT_EQ(updates.size(), 3u);
    EXPECT_EQ(updates[0].progress, 0);
    EXPECT_TRUE(updates[0].visible);
    EXPECT_EQ(updates[1].progress, 0.5);
    EXPECT_TRUE(updates[1].visible);
    EXPECT_FALSE(updates[2].visible);
}

struct CommandEndRow {
    const char* name;
    bool fails;  // an error mid-split, shown by the stop box
};

void PrintTo(const CommandEndRow& row, std::ostream* out) { *out << row.name; }

class DesktopBusCommandTest : public DesktopBusTest, public ::testing::WithParamInterface<CommandEndRow> {};

TEST_P(DesktopBusCommandTest, ASplitShowsItsProgressOnTheEntryAndClearsItWhenItEnds) {
    BusMonitor monitor;
    testing::WriteSparseFile(folder / "movie.avi", 4 * 655360);
    TForm1& form = Start(QString::fromStdString(folder / "movie.avi"));
    Controls(form).ComboBox1->setEditText(QStringLiteral("640Кб."));
    testing::UnflushedSystemCalls calls;
    if (GetParam().fails) calls.diskSpace = 655360 + 1000;
    ScopedSystemCalls scope(calls);
    Controls(form).Button1->click();
    ASSERT_EQ(responder.boxes.size(), 1u);
    const std::vector<EntryUpdate> updates = Updates(monitor.Messages("Update"));
    ASSERT_GE(updates.size(), 2u);
    EXPECT_TRUE(updates.front().visible);
    EXPECT_FALSE(updates.back().visible);
    for (std::size_t i = 1; i + 1 < updates.size(); ++i) EXPECT_GE(updates[i].progress, updates[i - 1].progress);
}

INSTANTIATE_TEST_SUITE_P(Ends, DesktopBusCommandTest,
                         ::testing::Values(CommandEndRow{"Done", false}, CommandEndRow{"Failed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct UnseenEndRow {
    const char* name;
    qint64 answerTakesMs;  // the time the replace question waits for its answer
    qint64 eachReadingMs;  // the time that passes each time the command's clock is read
    bool notified;
};

void PrintTo(const UnseenEndRow& row, std::ostream* out) { *out << row.name; }

class DesktopBusUnseenEndTest : public DesktopBusTest, public ::testing::WithParamInterface<UnseenEndRow> {};

// The user is at the window, a question's box takes its place as the active window and waits
// for the answer, and the command fails right after it: its box is in front of the user, who
// has just answered, so no notification goes out however long the question waited. One that
// runs long after the answer and ends while the window is not the active one is notified.
TEST_P(DesktopBusUnseenEndTest, OnlyTheTimeAfterTheLastAnswerCounts) {
    qint64 now = 0;
    const gui::ScopedCommandClock clock([&] { return now += GetParam().eachReadingMs; });
    testing::WriteSparseFile(folder / "movie.avi", 4 * 655360);
    testing::WriteFile(folder / "movie.001", "a part of an earlier split");
    TForm1& form = Start(QString::fromStdString(folder / "movie.avi"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    Controls(form).ComboBox1->setEditText(QStringLiteral("640Кб."));
    responder.questionAnswers = {true};
    responder.whileQuestionShown = [&](const gui::ShownMessageBox&) {
        QWidget box;
        box.show();
        box.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
        now += GetParam().answerTakesMs;
    };
    testing::FaultySystemCalls calls;
    calls.diskSpace = 655360 + 1000;
    ScopedSystemCalls scope(calls);
    BusMonitor monitor;
    Controls(form).Button1->click();
    ASSERT_EQ(responder.questions.size(), 1u);
    ASSERT_EQ(responder.boxes.size(), 1u);
    EXPECT_EQ(responder.boxes[0].icon, gui::MessageIcon::Stop);
    EXPECT_EQ(monitor.Messages("Notify").size(), GetParam().notified ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DesktopBusUnseenEndTest,
    ::testing::Values(UnseenEndRow{"ASlowAnswerThenAnError", 11000, 0, false},
                      UnseenEndRow{"LongAfterTheAnswerWhileTheWindowIsNotActive", 0, 11000, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopBusTest, TheNotificationCarriesTheProgramsIconAndTheBoxsText) {
    BusMonitor monitor;
    gui::NotifyDesktop(QStringLiteral("Операция по разрезки файлов завершена!"));
    const std::vector<std::string> calls = monitor.Messages("Notify");
    ASSERT_EQ(calls.size(), 1u);
    const std::regex arguments(
        R"(interface=org.freedesktop.Notifications; member=Notify\s+string "Skarvel"\s+uint32 0\s+)"
        R"(string "io.github.skarvel.Skarvel"\s+string "Skarvel"\s+string "Операция по разрезки файлов завершена!")");
    EXPECT_TRUE(std::regex_search(calls[0], arguments)) << calls[0];
}

TEST(LongCommandTest, OnlyALongCommandThatEndsUnseenIsNotified) {
    struct Case {
        qint64 ranForMs;
        bool windowActive;
        bool notified;
    };
    for (const Case c : {Case{10001, false, true}, Case{10000, false, false}, Case{60000, true, false},
                         Case{500, false, false}}) {
        SCOPED_TRACE(::testing::Message() << c.ranForMs << " ms, active " << c.windowActive);
        EXPECT_EQ(gui::EndsUnseen(c.ranForMs, c.windowActive), c.notified);
    }
}

}  // namespace
}  // namespace skarvel::ui
