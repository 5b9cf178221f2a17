// SPDX-License-Identifier: GPL-3.0-or-later
// The multi-disk join with disks that come and go while the prompt waits, as USB sticks do:
// tmpfs file systems, mounted and unmounted in a mount namespace of the test's own.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>

#include "tests/support/MainWindowFixture.h"
#include "tests/support/PromptControls.h"

namespace skarvel::ui {
namespace {

using testing::Controls;
using testing::ReadFile;
using testing::WriteFile;

// Mounts that only this test process sees, and that end with it.
class PrivateMounts {
public:
    PrivateMounts() {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            refusal_ = std::strerror(errno);
        }
    }
    const std::string& Refusal() const { return refusal_; }

    // A small empty file system at the folder, as a disk put in.
    void MountDisk(const std::string& folder) const {
        std::filesystem::create_directories(folder);
        ASSERT_EQ(::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=8m"), 0) << std::strerror(errno);
    }
    // 0, or the errno: EBUSY when something still holds the disk.
    int Unmount(const std::string& folder) const { return ::umount2(folder.c_str(), 0) == 0 ? 0 : errno; }
    // A disk filled beforehand appears at another place, as a stick plugged in.
    void Plug(const std::string& filled, const std::string& at) const {
        std::filesystem::create_directories(at);
        ASSERT_EQ(::mount(filled.c_str(), at.c_str(), nullptr, MS_MOVE, nullptr), 0) << std::strerror(errno);
    }

private:
    std::string refusal_;
};

class RemovableDisksTest : public ::testing::Test, protected testing::MainWindowFixture {
protected:
    void SetUp() override {
        if (!mounts.Refusal().empty()) GTEST_SKIP() << "mounting is not permitted here (" << mounts.Refusal() << ")";
    }

    // Starts a join of two parts from the first disk's folder `below` into the folder "out".
    void StartJoin(const std::string& firstPart) {
        std::filesystem::create_directory(folder / "out");
        Start(firstPart);
        Controls(*form1).CheckBox1->setChecked(true);
        Controls(*form1).CheckBox2->setChecked(true);
        Controls(*form1).SpinEdit1->SetText(QStringLiteral("2"));
        responder.folderAnswers = {QString::fromStdString(folder / "out")};
    }

    // At the prompt: takes the first disk out, plugs the second in at "disk2", and waits for
    // the field to show `expected`.
    QString SwapDisksAtThePrompt(const std::string& expected) {
        QString field;
        WhenPromptShown([&] {
            const testing::PromptControls prompt(*form2);
            firstDiskUnmounted = mounts.Unmount(folder / "disk1");
            mounts.Plug(folder / "stage", folder / "disk2");
            for (int waited = 0; waited < 500 && prompt.Edit1->text().toStdString() != expected; ++waited) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            }
            field = prompt.Edit1->text();
            prompt.Button2->click();
        });
        Controls(*form1).Button2->click();
        return field;
    }

    void WhenPromptShown(std::function<void()> step) {
        QTimer* poll = new QTimer(form2.get());
        QObject::connect(poll, &QTimer::timeout, [this, poll, step] {
            if (!form2->isVisible()) return;
            poll->stop();
            step();
        });
        poll->start(10);
    }

    PrivateMounts mounts;
    int firstDiskUnmounted = -1;
};

TEST_F(RemovableDisksTest, TheFirstDiskCanBeTakenOutAndTheNextIsFoundWhenItIsPluggedIn) {
    mounts.MountDisk(folder / "disk1");
    WriteFile(folder / "disk1/movie.001", "one,");
    mounts.MountDisk(folder / "stage");
    WriteFile(folder / "stage/movie.002", "two");
    StartJoin(folder / "disk1/movie.001");

    const QString field = SwapDisksAtThePrompt(folder / "disk2/");

    EXPECT_EQ(firstDiskUnmounted, 0) << "the first disk was held busy";
    EXPECT_EQ(field.toStdString(), folder / "disk2/");
    EXPECT_EQ(ReadFile(folder / "out/movie.avi"), "one,two");
    EXPECT_EQ(responder.Texts(), QStringList{"Операция по соединению файлов выполнена!"});
    EXPECT_EQ(mounts.Unmount(folder / "disk2"), 0) << "the second disk is held after the join";
}

TEST_F(RemovableDisksTest, ThePartIsFoundUnderTheLastPartsFolderPathOnTheNewDisk) {
    mounts.MountDisk(folder / "disk1");
    std::filesystem::create_directories(folder / "disk1/films/2024");
    WriteFile(folder / "disk1/films/2024/movie.001", "one,");
    mounts.MountDisk(folder / "stage");
    std::filesystem::create_directories(folder / "stage/films/2024");
    WriteFile(folder / "stage/films/2024/movie.002", "two");
    StartJoin(folder / "disk1/films/2024/movie.001");

    const QString field = SwapDisksAtThePrompt(folder / "disk2/films/2024/");

    EXPECT_EQ(firstDiskUnmounted, 0);
    EXPECT_EQ(field.toStdString(), folder / "disk2/films/2024/");
    EXPECT_EQ(ReadFile(folder / "out/movie.avi"), "one,two");
    mounts.Unmount(folder / "disk2");
}

}  // namespace
}  // namespace skarvel::ui
