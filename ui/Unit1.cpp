// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Unit1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

#include "base/Report.h"
#include "base/Translation.h"
#include "gui/ComboCompletion.h"
#include "gui/DesktopNotification.h"
#include "gui/Dialogs.h"
#include "gui/FileDrop.h"
#include "gui/PathText.h"
#include "gui/TApplication.h"
#include "gui/TComboBox.h"
#include "gui/TProgressBar.h"
#include "gui/TaskbarProgress.h"
#include "gui/TSpinEdit.h"
#include "gui/WindowLook.h"
#include "join/JoinCommand.h"
#include "set/PartNames.h"
#include "text/PathComponents.h"
#include "text/SizeTexts.h"
#include "text/Utf8.h"
#include "platform/FileSizeQuery.h"
#include "platform/Paths.h"
#include "split/PartSize.h"
#include "split/SplitCommand.h"
#include "ui/Resources.h"
#include "ui/Unit2.h"

namespace skarvel::ui {

using gui::Application;
using gui::GuardedSlot;

// The busy state for the length of one command. The command leaves it before it reports;
// when the command ends early on an error, the window is put back as it is between commands
// (the bar empty, the size indicator cleared) before the error is shown.
class TForm1::BusyState {
public:
    BusyState(TForm1& form, const QString& caption) : form_(form), focused_(form.focusWidget()) {
        form_.EnterBusyState(caption);
        form_.commandRunning_ = true;
        form_.commandTime_.Start();
        form_.taskbar_->Follow(form_.ProgressBar1);
    }
    ~BusyState() {
        if (!busy_) return;
        // Ended by an error, which the default handler shows next.
        form_.errorEndsUnseenCommand_ = gui::EndsUnseen(form_.commandTime_.ElapsedMs(), form_.isActiveWindow());
        Leave();
        form_.ProgressBar1->SetPosition(0);
        form_.Label5->clear();
    }
    BusyState(const BusyState&) = delete;
    BusyState& operator=(const BusyState&) = delete;

    // The control that had the focus gets it back: disabling it moved the focus elsewhere.
    void Leave() {
        form_.taskbar_->Clear();
        form_.LeaveBusyState();
        form_.commandRunning_ = false;
        busy_ = false;
        if (focused_ != nullptr && focused_->isEnabled()) focused_->setFocus();
    }

private:
    TForm1& form_;
    QPointer<QWidget> focused_;
    bool busy_ = true;
};

TForm1::TForm1(std::string firstArgument)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowCloseButtonHint),
      firstArgument_(std::move(firstArgument)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(_(kMainCaption)));
    setWindowIcon(ApplicationIcon());
    setFont(gui::WindowFont());
    ReadDecimalSeparator();
    CreateControls();
    ConnectHandlers();
    taskbar_ = new gui::TaskbarProgress(this);
    connect(&Application(), &gui::TApplication::ErrorToBeShown, this, [this](const QString& text) {
        if (errorEndsUnseenCommand_) gui::NotifyDesktop(text);
        errorEndsUnseenCommand_ = false;
    });
    // A file dropped on the window is chosen as "..." chooses it.
    new gui::FileDrop(this, [this] { return !commandRunning_; },
                      [this](const QString& path) { Application().Guarded([this, path] { TakeChosenFile(path); }); });
    Application().Guarded([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

// An answer to the prompt is the user's, as one to a question is (Confirm).
void TForm1::SetForm2(TForm2* form2) {
    form2_ = form2;
    connect(form2_, &QDialog::finished, this, [this] { commandTime_.UserAnswered(); });
}

void TForm1::EnterBusyState(const QString& caption) {
    gui::SetScreenCursor(gui::ScreenCursor::AppStart);
    setWindowTitle(caption);
    for (QWidget* control : BusyStateControls()) control->setEnabled(false);
}

void TForm1::LeaveBusyState() {
    gui::SetScreenCursor(gui::ScreenCursor::Default);
    for (QWidget* control : BusyStateControls()) control->setEnabled(true);
    setWindowTitle(QString::fromUtf8(_(kMainCaption)));
}

void TForm1::ConnectHandlers() {
    connect(Button1, &QPushButton::clicked, this, GuardedSlot([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, GuardedSlot([this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, GuardedSlot([this] { Button3Click(); }));
    connect(Button4, &QPushButton::clicked, this, GuardedSlot([this] { Button4Click(); }));
    connect(Edit1, &QLineEdit::textChanged, this, GuardedSlot([this] { Edit1Change(); }));
    connect(CheckBox1, &QCheckBox::toggled, this, GuardedSlot([this] { CheckBox1Click(); }));
    connect(CheckBox2, &QCheckBox::toggled, this, GuardedSlot([this] { CheckBox2Click(); }));
    connect(CheckBox3, &QCheckBox::toggled, this, GuardedSlot([this] { CheckBox3Click(); }));
    ComboBox1->OnKeyPress = [this](char32_t& key) { ComboBox1KeyPress(key); };
}

void TForm1::FormCreate() {
    if (firstArgument_.empty()) return;
    FileChosen(firstArgument_);
}

void TForm1::FileChosen(const std::string& path) {
    gui::SetPathText(Edit1, path);
    // The field shows a relative path as given, but a join moves the current directory to
    // the parts' folder: the commands take the file where it was when it was chosen.
    chosenText_ = gui::PathText(Edit1);
    chosenPath_ = AbsolutePath(path);
    ShowChosenFileSize();
    const PickedPartDefaults defaults = DefaultsForPickedPart(path);
    setExtension_ = defaults.extension;
    if (defaults.extension) {
        ComboBox2->setEditText(QString::fromStdString(*defaults.extension));
        setExtensionShown_ = ComboBox2->currentText();
    }
    chosenSetPartCount_ = defaults.partCount;
    FillPartCount();
}

std::string TForm1::ChosenPath() const {
    const std::string shown = gui::PathText(Edit1);
    return shown == chosenText_ ? chosenPath_ : shown;
}

std::string TForm1::JoinedExtension() const {
    if (setExtension_ && ComboBox2->currentText() == setExtensionShown_) return *setExtension_;
    return gui::ToPath(ComboBox2->currentText());
}

// Nobody counts the parts by hand: the manifest's count goes in while the several-disks
// option is on, and the user may still change it.
void TForm1::FillPartCount() {
    if (chosenSetPartCount_ && CheckBox2->isChecked()) SpinEdit1->SetValue(std::min(*chosenSetPartCount_, 999));
}

void TForm1::Button1Click() {
    // A size that cannot be read is said before any question.
    const PartSizing sizing = ResolvePartSizing(ComboBox1->currentText().toStdString());
    // With several disks the first parts go where the user says; a cancelled choice ends it.
    std::optional<PromptedDisks> disks;
    if (CheckBox2->isChecked() && form2_ != nullptr) {
        const auto folder = gui::BrowseForFolder(this, QString::fromUtf8(_("Выберите папку для первых частей файла:")));
        if (!folder) return;
        disks.emplace(*form2_, gui::ToPath(*folder));
    }
    BusyState busy(*this, QString::fromUtf8(_("Skarvel - разрезка файла")));
    Application().ProcessMessages();
    gui::ApplicationMessages messages;
    KeptNotes notes;
    SplitFrontEnd frontEnd{.progress = *ProgressBar1, .messages = messages, .replaceParts = *this, .notes = notes};
    SplitRequest request{.source = ChosenPath(), .sizing = sizing};
    if (disks) request.disks = &*disks;
    if (CheckBox3->isChecked()) {
        request.recovery = par2::RecoveryWish{par2::RecoveryWish::Kind::WholeParts, static_cast<std::uint32_t>(SpinEdit2->Value())};
    }
    const Report report = RunSplitCommand(request, frontEnd);
    busy.Leave();
    ShowReport(report, notes);
    ProgressBar1->SetPosition(0);
}

void TForm1::Button2Click() {
    // A cancelled folder choice ends the command: nothing is joined, nothing said.
    if (CheckBox1->isChecked() && !ChooseTargetFolder()) return;

    BusyState busy(*this, QString::fromUtf8(_("Skarvel - сборка файла")));
    Application().ProcessMessages();
    gui::ApplicationMessages messages;
    KeptNotes notes;
    JoinFrontEnd frontEnd{.options = *this,
                          .progress = *ProgressBar1,
                          .sizeIndicator = *this,
                          .messages = messages,
                          .replaceJoined = *this,
                          .notes = notes,
                          .joinUnchecked = *this,
                          .startFromPartBelow = this,
                          .continueJoin = this};
    // The box's extension is the recorded name's once a part with a manifest is chosen.
    JoinRequest request{.firstPart = ChosenPath(), .naming = {}, .targetFolder = targetFolder_};
    request.naming.extension = JoinedExtension();
    request.naming.extensionOfRecordedName = true;
    const Report report = RunJoinCommand(request, frontEnd);

    busy.Leave();
    Label5->clear();
    // A join that ran shows the bar full behind its box; one that was refused, declined or
    // stopped leaves it empty.
    const bool ran = report.kind == ReportKind::Done || report.kind == ReportKind::Cancelled;
    ProgressBar1->SetPosition(ran ? ProgressBar1->Max() : 0);
    ShowReport(report, notes);
    ProgressBar1->SetPosition(0);
}

bool TForm1::ChooseTargetFolder() {
    const auto folder = gui::BrowseForFolder(this, QString::fromUtf8(_("Выберите папку для сохранения файла:")));
    if (!folder) return false;
    targetFolder_ = gui::ToPath(*folder);
    return true;
}

// A declined or stopped command was the user's own choice: no box tells of it, nor of any
// command while the program ends now. The command's notes go below its text.
void TForm1::ShowReport(const Report& report, const KeptNotes& notes) {
    if (report.kind == ReportKind::Declined || report.kind == ReportKind::Stopped) return;
    if (Application().EndingNow()) return;
    const gui::MessageIcon icon =
        report.kind == ReportKind::Warning ? gui::MessageIcon::Warning : gui::MessageIcon::Information;
    const QString text = QString::fromStdString(notes.Below(report.text));
    // A long command's end is also told on the desktop when the user is elsewhere; so is
    // its error (BusyState).
    if (gui::EndsUnseen(commandTime_.ElapsedMs(), isActiveWindow())) gui::NotifyDesktop(text);
    gui::ShowMessageBox(this, text, icon);
}

void TForm1::Button3Click() {
    const std::optional<QString> chosen = gui::ChooseFileToOpen(this, lastChosenFile_);
    if (!chosen) return;
    TakeChosenFile(*chosen);
}

void TForm1::TakeChosenFile(const QString& chosen) {
    lastChosenFile_ = chosen;
    const std::string path = gui::ToPath(QFileInfo(chosen).absoluteFilePath());
    // The dialog leaves the chosen file's folder as the current directory, where there is
    // one: a typed name may lie in a folder that does not exist, and that is no error here.
    EnterFolder(FolderComponent(path));
    FileChosen(path);
}

void TForm1::Edit1Change() {
    const bool hasPath = !Edit1->text().isEmpty();
    Button1->setEnabled(hasPath);
    Button2->setEnabled(hasPath);
}

void TForm1::CheckBox1Click() {
    const bool secondRowShown = CheckBox1->isChecked();
    if (!secondRowShown) CheckBox2->setChecked(false);
    PlaceSecondOptionsRow(secondRowShown);
}

void TForm1::CheckBox2Click() { FillPartCount(); }

void TForm1::CheckBox3Click() { SpinEdit2->setEnabled(CheckBox3->isChecked()); }

void TForm1::Button4Click() { close(); }

void TForm1::ComboBox1KeyPress(char32_t& key) {
    const bool digit = key >= U'0' && key <= U'9';
    if (!digit && key != kBackspace) key = 0;
}

void TForm1::closeEvent(QCloseEvent* event) {
    // The program ends when control is back in the message loop, after a running command;
    // asked to, the command stops first and removes what it wrote.
    event->ignore();
    if (commandRunning_ && !Application().Terminated()) {
        const bool stop = gui::AskYesNo(this, QString::fromUtf8(_("Прервать операцию?")));
        commandTime_.UserAnswered();
        if (stop) Application().RequestStop();
    }
    Application().Terminate();
}

void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) ReadDecimalSeparator();
    QWidget::changeEvent(event);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownBefore_) return;
    shownBefore_ = true;
    gui::CentreOnScreen(*this);
    gui::CentreOnScreenOnceFramed(*this);
    FocusFirstControl();
}

// Enter presses the button that has the focus, as Space does.
void TForm1::keyPressEvent(QKeyEvent* event) {
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    // The keypad's Enter carries the keypad modifier.
    if (button != nullptr && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        button->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm1::FocusFirstControl() {
    for (QWidget* control : TabOrder()) {
        if (control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)) {
            control->setFocus();
            return;
        }
    }
}

void TForm1::ShowChosenFileSize() {
    const std::int64_t size = FileSizeQuery(gui::PathText(Edit1));
    GroupBox1->setTitle(
        QString::fromStdString(Formatted(_("Выбраный файл: (%s)"), {TwoUnitSizeText(size, decimalSeparator_)})));
}

void TForm1::ReadDecimalSeparator() {
    const std::string separator = FirstCharacter(QLocale().decimalPoint().toStdString());
    decimalSeparator_ = separator.empty() ? std::string(".") : separator;
}

}  // namespace skarvel::ui
