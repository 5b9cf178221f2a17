// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Unit2.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "base/Errors.h"
#include "base/Translation.h"
#include "gui/Dialogs.h"
#include "gui/PathText.h"
#include "gui/TrayEject.h"
#include "join/NextDiskSearch.h"
#include "split/NextDiskRoom.h"
#include "text/PathComponents.h"
#include "platform/FileSizeQuery.h"
#include "platform/MountTable.h"
#include "platform/Paths.h"
#include "platform/UserName.h"
#include "gui/TApplication.h"
#include "gui/WindowLook.h"
#include "ui/Resources.h"

namespace skarvel::ui {
namespace {

// Both captions are only marked for translation here and translated where they are used; Prepare
// picks the split caption when the question carries a place to fill and the join caption
// otherwise.
constexpr const char* kJoinCaption = N_("Следующий диск - сборка файла");
constexpr const char* kSplitCaption = N_("Следующий диск - разрезка файла");

// The inside size of the prompt, fixed; CentreOnMainWindow adds the main window's frame to it to
// get the outer size.
constexpr int kClientWidth = 408;
constexpr int kClientHeight = 174;

// True only when FindFirstEntry finds an entry and that entry is a folder; a missing path or a
// file gives false.
bool IsFolderThere(const std::string& folder) {
    const std::optional<DirectoryEntry> entry = FindFirstEntry(folder);
    return entry && entry->folder;
}

// The file counterpart, handed to the search over newly mounted disks to check that the expected
// part is present as a file.
bool IsFileThere(const std::string& path) {
    const std::optional<DirectoryEntry> entry = FindFirstEntry(path);
    return entry && !entry->folder;
}

}  // namespace

using gui::Application;
using gui::GuardedSlot;

// Controls exist before the mount watch is connected, so a mount reported later always finds Edit1
// to fill; the watch itself only runs while Ask is showing the prompt.
TForm2::TForm2(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QString::fromUtf8(_(kJoinCaption)));
    setFont(gui::WindowFont());
    setFixedSize(kClientWidth, kClientHeight);
    setModal(true);
    CreateControls();
    mountWatch_ = new gui::MountWatch(this);
    connect(mountWatch_, &gui::MountWatch::Mounted, this,
            [this](const std::vector<MountEntry>& added) { FollowMountedDisks(added); });
    // A close request while the prompt waits ends the showing as a cancel would.
    connect(&Application(), &gui::TApplication::TerminateRequested, this, [this] {
        // Rejecting leaves Tag at NoAnswer, so Ask returns no answer; the isVisible test keeps a
        // hidden prompt from being rejected.
        if (isVisible()) reject();
    });
}

void TForm2::CreateControls() {
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 16, 32, 32);
    Image1->setPixmap(FloppiesPicture());

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(64, 16, 321, 33);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    GroupBox1 = new QGroupBox(QString::fromUtf8(_("Место размещения файла")), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(13, 61, 377, 60);

    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(13, 23, 320, 21);

    Button3 = new QPushButton(QStringLiteral("..."), GroupBox1);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setGeometry(341, 21, 24, 23);

    Button1 = new QPushButton(QString::fromUtf8(_("Отмена")), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(305, 134, 84, 25);

    Button2 = new QPushButton(QString::fromUtf8(_("Продолжить")), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(209, 134, 84, 25);
    // Enter presses "Продолжить" unless the focus is on another button.
    Button2->setDefault(true);

    // Left of the others, and only while the join can go on without the part.
    Button4 = new QPushButton(QString::fromUtf8(_("Без диска")), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->setGeometry(113, 134, 84, 25);
    Button4->setVisible(false);

    setTabOrder(Edit1, Button3);
    setTabOrder(Button3, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button4);

    connect(Button1, &QPushButton::clicked, this, GuardedSlot([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, GuardedSlot([this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, GuardedSlot([this] { Button3Click(); }));
    connect(Button4, &QPushButton::clicked, this, GuardedSlot([this] { Button4Click(); }));
}

// When the program is ending, exec is never reached and Tag keeps the NoAnswer that Ask set.
void TForm2::ShowModal() {
    if (Application().Terminated()) return;
    // Centred only the first time; later showings keep wherever the user left the window.
    if (!shownBefore_) CentreOnMainWindow();
    shownBefore_ = true;
    Edit1->setFocus();
    const gui::ScopedArrowCursor arrow;
    exec();
}

// Centred by outer sizes; this window's frame is taken to be as wide as the main window's.
void TForm2::CentreOnMainWindow() {
    // Example: main frame 500x300 at (100,50) with inside 492x270 gives a frame of 8x30, an outer
    // size of 416x204, and a position of ((500-416)/2+100, (300-204)/2+50) = (142,98). Negative
    // results are clamped to 0.
    if (mainWindow_ == nullptr) return;
    const QRect main = mainWindow_->frameGeometry();
    const QSize frame = main.size() - mainWindow_->geometry().size();
    const QSize outer = size() + frame;
    move(std::max(0, (main.width() - outer.width()) / 2 + main.left()),
         std::max(0, (main.height() - outer.height()) / 2 + main.top()));
}

void TForm2::Prepare(const NextDiskQuestion& question) {
    question_ = question;
    const std::string lastFolder = FolderComponent(question.lastPartPath);
    lastFolderBelowMount_ =
        FolderBelowMount(ParseMountInfo(ReadSystemMountInfo()), PhysicalPath(lastFolder.empty() ? "." : lastFolder));
    // With the mask set to the expected name, the count in Button2Click counts only that part.
    FileListBox1.SetMask(question.expectedName);
    gui::SetPathText(Edit1, question.folder);
    Label1->setText(QString::fromStdString(question.text));
    // "Без диска" appears only when the question allows the join to go on without this part.
    Button4->setVisible(question.canGoOnWithout);
    setWindowTitle(QString::fromUtf8(_(question.place ? kSplitCaption : kJoinCaption)));
}

void TForm2::EjectDisk() {
    // Ejects the disks behind the field's folder, the last part's folder and the joined file.
    gui::EjectDisks({Folder(), FolderComponent(question_.lastPartPath), question_.joinedPath});
}

// Tag is reset for each question, so it ends as PartFound, GoOnWithout, or NoAnswer for cancel,
// Escape, the close box or a terminate request.
PromptResult TForm2::Ask() {
    Tag = PromptResult::NoAnswer;
    mountWatch_->Start();
    ShowModal();
    mountWatch_->Stop();
    return Tag;
}

void TForm2::FollowMountedDisks(const std::vector<MountEntry>& added) {
    // A split wants a folder with room, judged by an empty PlaceRefusal; a join wants a folder
    // holding the expected part. In both cases the field is only filled and the prompt stays open
    // until the user continues.
    if (question_.place) {
        const PlaceWanted& place = *question_.place;
        const auto takes = [&place](const std::string& folder) { return PlaceRefusal(folder, place).empty(); };
        if (const auto folder = FolderForFilesOnNewDisks(added, lastFolderBelowMount_, takes)) gui::SetPathText(Edit1, *folder);
        return;
    }
    if (const auto folder = FolderOfPartOnNewDisks(added, lastFolderBelowMount_, question_.expectedName, IsFileThere)) {
        gui::SetPathText(Edit1, *folder);
    }
}

// The folder of the field where it exists, else the first disk mounted for the user.
QString TForm2::BrowsingStart() const {
    const std::string field = Folder();
    // An empty field skips the disk lookup and goes straight to the first removable mount; with
    // neither, the browser gets an empty start.
    if (!field.empty() && IsFolderThere(field)) return gui::FromPath(AbsolutePath(field));
    const std::optional<std::string> removable =
        FirstRemovableMount(ParseMountInfo(ReadSystemMountInfo()), UserName());
    return removable ? gui::FromPath(*removable) : QString();
}

std::string TForm2::Folder() const { return gui::PathText(Edit1); }

// Cancelling leaves Tag at NoAnswer.
void TForm2::Button1Click() { reject(); }

void TForm2::Button4Click() {
    Tag = PromptResult::GoOnWithout;
    accept();
}

void TForm2::Button2Click() {
    // A split's next files want room there, not a file.
    if (question_.place) {
        const std::string refusal = PlaceRefusal(Folder(), *question_.place);
        if (refusal.empty()) {
            Tag = PromptResult::PartFound;
            accept();
            return;
        }
        gui::ShowMessageBox(this, QString::fromStdString(refusal), gui::MessageIcon::Warning);
        return;
    }
    // Moving the list to "/" first means that, if the field's folder throws, the count read below
    // is that of "/" and not of a folder left from an earlier question.
    FileListBox1.ApplyFilePath("/");
    try {
        FileListBox1.ApplyFilePath(Folder());
        FileListBox1.Update();
    } catch (const Exception&) {
        // A folder that cannot be used leaves the count to the folder the list is in.
    }
    // One matching file is enough to accept.
    if (FileListBox1.Count() >= 1) {
        Tag = PromptResult::PartFound;
        accept();
        return;
    }
    gui::ShowMessageBox(this, QString::fromUtf8(_("В указаном месте отсутствует необходимый файл!")),
                        gui::MessageIcon::Warning);
}

void TForm2::Button3Click() {
    const auto folder =
        gui::BrowseForFolder(this, QString::fromUtf8(_("Выберите место размещения части файла")),
                             BrowsingStart());
    // A cancelled browse leaves the field as it was.
    if (folder) Edit1->setText(*folder);
}

void TForm2::keyPressEvent(QKeyEvent* event) {
    // Escape presses "Отмена" wherever the focus is; the close box only closes.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Button1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace skarvel::ui
