// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Unit1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

#include "base/Report.h"
#include "gui/ComboCompletion.h"
#include "gui/DesktopNotification.h"
#include "gui/Dialogs.h"
#include "gui/FileDrop.h"
#include "gui/Hint.h"
#include "gui/PathText.h"
#include "gui/TApplication.h"
#include "gui/TComboBox.h"
#include "gui/TProgressBar.h"
#include "gui/TSpinEdit.h"
#include "gui/TaskbarProgress.h"
#include "gui/WindowLook.h"
#include "join/JoinCommand.h"
#include "join/JoinEngine.h"
#include "parts/PartNames.h"
#include "parts/PathComponents.h"
#include "parts/SizeTexts.h"
#include "parts/Utf8.h"
#include "platform/FileSizeQuery.h"
#include "platform/Paths.h"
#include "split/PartSize.h"
#include "split/SplitCommand.h"
#include "ui/Resources.h"
#include "ui/Unit2.h"

namespace skarvel::ui {
namespace {

constexpr int kClientWidth = 472;
constexpr int kClientHeight = 236;
// The outer heights of the collapsed and the expanded window, title bar and border included.
constexpr int kCollapsedOuterHeight = 270;
constexpr int kExpandedOuterHeight = 299;
// Taken for the title bar and border while the window system has not told its own.
constexpr int kAssumedFrameHeight = kCollapsedOuterHeight - kClientHeight;

const QStringList kExtensions = {"avi", "wmv", "mpeg", "mp3", "wma", "wav",
                                 "exe", "txt", "doc", "rar", "zip", "pdf"};

template <typename Control>
Control* Named(Control* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// Labels size themselves to their text, from their place; the widths given are the ones
// the 8-point window font gives, which another font may exceed by a pixel or two.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    QLabel* label = Named(new QLabel(text, parent), name);
    label->setGeometry(geometry);
    label->resize(std::max(geometry.width(), label->sizeHint().width()), geometry.height());
    return label;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
    QPushButton* button = Named(new QPushButton(caption, parent), name);
    button->setGeometry(geometry);
    return button;
}

}  // namespace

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
        form_.commandTime_.start();
        form_.taskbar_->Follow(form_.ProgressBar1);
    }
    ~BusyState() {
        if (!busy_) return;
        // Ended by an error, which the default handler shows next.
        form_.errorEndsUnseenCommand_ = gui::EndsUnseen(form_.commandTime_.elapsed(), form_.isActiveWindow());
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
    setWindowTitle(kMainCaption);
    setWindowIcon(ApplicationIcon());
    setFont(gui::WindowFont());
    setFixedSize(kClientWidth, kClientHeight);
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

void TForm1::CreateControls() {
    Button1 = NewButton(this, "Button1", QStringLiteral("Разрезать"), {382, 17, 75, 25});
    Button1->setEnabled(false);
    Button2 = NewButton(this, "Button2", QStringLiteral("Соеденить"), {382, 48, 75, 25});
    Button2->setEnabled(false);

    GroupBox1 = Named(new QGroupBox(QStringLiteral("Выберите файл"), this), "GroupBox1");
    GroupBox1->setGeometry(13, 12, 356, 62);
    Edit1 = Named(new QLineEdit(GroupBox1), "Edit1");
    Edit1->setGeometry(14, 25, 299, 21);
    Edit1->setReadOnly(true);
    Button3 = NewButton(GroupBox1, "Button3", QStringLiteral("..."), {318, 24, 24, 23});
    gui::SetHint(Button3, QStringLiteral("Выбор файла"));

    ProgressBar1 = Named(new gui::TProgressBar(this), "ProgressBar1");
    ProgressBar1->setGeometry(13, 207, 356, 17);

    CreateOptionsPanel();

    Button4 = NewButton(this, "Button4", QStringLiteral("Выход"), {382, 161, 75, 25});
    Label5 = Named(new QLabel(this), "Label5");  // fixed size, unlike the other labels
    Label5->setGeometry(376, 207, 89, 18);
    Label5->setAlignment(Qt::AlignCenter);

    const std::vector<QWidget*> order = TabOrder();
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void TForm1::CreateOptionsPanel() {
    GroupBox2 = Named(new QGroupBox(QStringLiteral("Опции"), this), "GroupBox2");
    GroupBox2->setGeometry(13, 84, 356, 108);

    Label1 = NewLabel(GroupBox2, "Label1", QStringLiteral("Размер части файла:"), {18, 24, 108, 13});
    ComboBox1 = Named(new gui::TComboBox(GroupBox2, 10), "ComboBox1");
    ComboBox1->setGeometry(133, 21, 71, 21);
    for (const PartSizePreset& preset : kPartSizePresets) ComboBox1->addItem(QString::fromUtf8(preset.text));
    ComboBox1->setEditText(QString::fromUtf8(kDefaultPartSizeText));
    Label2 = NewLabel(GroupBox2, "Label2", QStringLiteral("или укажите свой в Кб."), {216, 24, 118, 13});

    Label3 = NewLabel(GroupBox2, "Label3", QStringLiteral("Расширение собираемого файла:"), {18, 54, 171, 13});
    ComboBox2 = Named(new gui::TComboBox(GroupBox2, 5), "ComboBox2");
    ComboBox2->setGeometry(196, 51, 69, 21);
    ComboBox2->addItems(kExtensions);
    ComboBox2->setEditText(QStringLiteral("avi"));

    CheckBox1 = Named(new QCheckBox(QStringLiteral("Сохранять собранный файл в отдельной выбранной папке"), GroupBox2),
                      "CheckBox1");
    CheckBox1->setGeometry(18, 81, 329, 17);
    // Below the collapsed panel's edge: seen only when the panel is expanded.
    CheckBox2 = Named(new QCheckBox(QStringLiteral("Части файла на разных дисках"), GroupBox2), "CheckBox2");
    CheckBox2->setGeometry(16, 112, 185, 17);
    Label4 = NewLabel(GroupBox2, "Label4", QStringLiteral("Кол-во част.:"), {225, 113, 65, 13});
    SpinEdit1 = Named(new gui::TSpinEdit(GroupBox2, 1, 999, 3), "SpinEdit1");
    SpinEdit1->setGeometry(296, 108, 43, 22);
    ShowSecondOptionsRow(false);
}

std::vector<QWidget*> TForm1::TabOrder() const {
    return {Button1, Button2, Edit1, Button3, ComboBox1, ComboBox2, CheckBox1, CheckBox2, SpinEdit1, Button4};
}

std::vector<QWidget*> TForm1::BusyStateControls() const {
    return {Button1, Button2, Button3, Button4, ComboBox1, ComboBox2};
}

void TForm1::EnterBusyState(const QString& caption) {
    gui::SetScreenCursor(gui::ScreenCursor::AppStart);
    setWindowTitle(caption);
    for (QWidget* control : BusyStateControls()) control->setEnabled(false);
}

void TForm1::LeaveBusyState() {
    gui::SetScreenCursor(gui::ScreenCursor::Default);
    for (QWidget* control : BusyStateControls()) control->setEnabled(true);
    setWindowTitle(kMainCaption);
}

void TForm1::ConnectHandlers() {
    connect(Button1, &QPushButton::clicked, this, GuardedSlot([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, GuardedSlot([this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, GuardedSlot([this] { Button3Click(); }));
    connect(Button4, &QPushButton::clicked, this, GuardedSlot([this] { Button4Click(); }));
    connect(Edit1, &QLineEdit::textChanged, this, GuardedSlot([this] { Edit1Change(); }));
    connect(CheckBox1, &QCheckBox::toggled, this, GuardedSlot([this] { CheckBox1Click(); }));
    ComboBox1->OnKeyPress = [this](char32_t& key) { ComboBox1KeyPress(key); };
}

void TForm1::FormCreate() {
    if (firstArgument_.empty()) return;
    gui::SetPathText(Edit1, firstArgument_);
    ShowChosenFileSize();
}

void TForm1::Button1Click() {
    BusyState busy(*this, QStringLiteral("Skarvel - разрезка файла"));
    Application().ProcessMessages();
    gui::ApplicationMessages messages;
    NoNotes notes;
    SplitFrontEnd frontEnd{*ProgressBar1, messages, *this, notes};
    const SplitRequest request{.source = gui::PathText(Edit1), .partSizeText = ComboBox1->currentText().toStdString()};
    const Report report = RunSplitCommand(request, frontEnd);
    busy.Leave();
    ShowReport(report);
    ProgressBar1->SetPosition(0);
}

void TForm1::Button2Click() {
    targetJoinedPath_.clear();
    form2_->SetResult(PromptResult::NoAnswer);
    // A cancelled folder choice ends the command: nothing is joined, nothing said.
    if (CheckBox1->isChecked() && !ChooseTargetFolder()) return;

    BusyState busy(*this, QStringLiteral("Skarvel - сборка файла"));
    Application().ProcessMessages();
    const std::string firstPart = gui::PathText(Edit1);
    ScaleProgressToParts(firstPart);
    gui::ApplicationMessages messages;
    NoNotes notes;
    JoinFrontEnd frontEnd{*this, *ProgressBar1, *this, messages, *this, notes};
    const Report report = RunJoinCommand({firstPart, gui::ToPath(ComboBox2->currentText()), targetFolder_}, frontEnd);

    busy.Leave();
    Label5->clear();
    // A join that ran shows the bar full behind its box; one that was refused, declined or
    // stopped leaves it empty.
    const bool ran = report.kind == ReportKind::Done || report.kind == ReportKind::Cancelled;
    ProgressBar1->SetPosition(ran ? ProgressBar1->Max() : 0);
    ShowReport(report);
    ProgressBar1->SetPosition(0);
}

bool TForm1::ChooseTargetFolder() {
    const auto folder = gui::BrowseForFolder(this, QStringLiteral("Выберите папку для сохранения файла:"));
    if (!folder) return false;
    targetFolder_ = gui::ToPath(*folder);
    targetJoinedPath_ = InTargetFolder(targetFolder_, gui::PathText(Edit1));
    return true;
}

// The parts' folder and everything of their name in it give the progress bar its scale; the
// set's manifest is listed too, but is no part.
void TForm1::ScaleProgressToParts(const std::string& firstPart) {
    FileListBox1.SetMask(ListingMask(firstPart));
    FileListBox1.ApplyFilePath(FolderComponent(firstPart));
    FileListBox1.Update();
    const std::vector<std::string>& listed = FileListBox1.Items();
    const bool manifestListed =
        std::find(listed.begin(), listed.end(), FileNameComponent(ManifestName(firstPart))) != listed.end();
    ProgressBar1->SetMaximum(FileListBox1.Count() - (manifestListed ? 1 : 0));
}

// A declined or stopped command was the user's own choice: no box tells of it.
void TForm1::ShowReport(const Report& report) {
    if (report.kind == ReportKind::Declined || report.kind == ReportKind::Stopped) return;
    const gui::MessageIcon icon =
        report.kind == ReportKind::Warning ? gui::MessageIcon::Warning : gui::MessageIcon::Information;
    // A long command's end is also told on the desktop when the user is elsewhere; so is
    // its error (BusyState).
    if (gui::EndsUnseen(commandTime_.elapsed(), isActiveWindow())) gui::NotifyDesktop(QString::fromStdString(report.text));
    gui::ShowMessageBox(this, QString::fromStdString(report.text), icon);
}

bool TForm1::SeparateFolder() const { return CheckBox1->isChecked(); }

NextDiskPrompt* TForm1::SeveralDisks() const { return CheckBox2->isChecked() ? form2_ : nullptr; }

int TForm1::PartTotal() const { return SpinEdit1->Value(); }

bool TForm1::Confirm(const std::string& question) {
    return gui::AskYesNo(this, QString::fromStdString(question));
}

// Built anew from the fields on every refresh, whatever the join was given.
void TForm1::Refresh(const std::string&) {
    const std::string& joinedBase = targetJoinedPath_.empty() ? gui::PathText(Edit1) : targetJoinedPath_;
    const std::string watched = JoinedName(joinedBase, gui::ToPath(ComboBox2->currentText()));
    Label5->setText(QString::fromStdString(ThreeUnitSizeText(FileSizeQuery(watched), decimalSeparator_)));
}

void TForm1::Button3Click() {
    const std::optional<QString> chosen = gui::ChooseFileToOpen(this, lastChosenFile_);
    if (!chosen) return;
    TakeChosenFile(*chosen);
}

void TForm1::TakeChosenFile(const QString& chosen) {
    lastChosenFile_ = chosen;
    const std::string path = gui::ToPath(QFileInfo(chosen).absoluteFilePath());
    gui::SetPathText(Edit1, path);
    // The dialog leaves the chosen file's folder as the current directory, where there is
    // one: a typed name may lie in a folder that does not exist, and that is no error here.
    EnterFolder(FolderComponent(path));
    ShowChosenFileSize();
}

void TForm1::Edit1Change() {
    const bool hasPath = !Edit1->text().isEmpty();
    Button1->setEnabled(hasPath);
    Button2->setEnabled(hasPath);
}

void TForm1::CheckBox1Click() {
    if (CheckBox1->isChecked()) {
        ShowSecondOptionsRow(true);
        GroupBox2->resize(GroupBox2->width(), 137);
        SetOuterHeight(kExpandedOuterHeight);
        ProgressBar1->move(ProgressBar1->x(), 236);
        Button4->move(Button4->x(), 190);
    } else {
        CheckBox2->setChecked(false);
        ShowSecondOptionsRow(false);
        GroupBox2->resize(GroupBox2->width(), 108);
        SetOuterHeight(kCollapsedOuterHeight);
        ProgressBar1->move(ProgressBar1->x(), 207);
        Button4->move(Button4->x(), 161);
    }
    Label5->move(Label5->x(), ProgressBar1->y());
}

// The second row lies below the collapsed panel's edge; hidden, it also takes no focus, so
// that neither Tab nor Space reaches an option the user cannot see.
void TForm1::ShowSecondOptionsRow(bool shown) {
    for (QWidget* control : std::initializer_list<QWidget*>{CheckBox2, Label4, SpinEdit1}) control->setVisible(shown);
}

void TForm1::Button4Click() { close(); }

void TForm1::ComboBox1KeyPress(char32_t& key) {
    const bool digit = key >= U'0' && key <= U'9';
    if (!digit && key != kBackspace) key = 0;
}

void TForm1::closeEvent(QCloseEvent* event) {
    // The program ends when control is back in the message loop, after a running command;
    // asked to, the command stops first and removes what it wrote.
    event->ignore();
    if (commandRunning_ && !Application().Terminated() &&
        gui::AskYesNo(this, QStringLiteral("Прервать операцию?"))) {
        Application().RequestStop();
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
    CentreOnScreen();
    CentreOnceFramed();
    FocusFirstControl();
}

// The window manager frames the window after it is shown, and may do so without moving it:
// the window looks for its frame a while, and once the frame is known it is centred again
// by its outer size. Without a window manager no frame comes, and it stops looking.
void TForm1::CentreOnceFramed() {
    constexpr int kLookEveryMs = 20;
    constexpr int kLooks = 500;  // ten seconds, for a busy machine
    auto* look = new QTimer(this);
    look->setInterval(kLookEveryMs);
    connect(look, &QTimer::timeout, this, [this, look, looksLeft = kLooks, centredFor = QSize()]() mutable {
        // Centred again only when the frame itself changes, so that a window the user has
        // moved or resized meanwhile stays where it is.
        const QSize frame = frameGeometry().size() - size();
        if (frame != centredFor && !frame.isNull()) {
            centredFor = frame;
            CentreOnScreen();
        }
        if (--looksLeft == 0) look->deleteLater();
    });
    look->start();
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

void TForm1::CentreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QSize outer = frameGeometry().size();
    move(std::max(0, (screen->geometry().width() - outer.width()) / 2),
         std::max(0, (screen->geometry().height() - outer.height()) / 2));
}

void TForm1::SetOuterHeight(int outerHeight) {
    int frame = frameGeometry().height() - geometry().height();
    if (frame <= 0) frame = kAssumedFrameHeight;
    setFixedSize(width(), outerHeight - frame);
}

void TForm1::ShowChosenFileSize() {
    const std::int64_t size = FileSizeQuery(gui::PathText(Edit1));
    GroupBox1->setTitle(QStringLiteral("Выбраный файл: (") +
                        QString::fromStdString(TwoUnitSizeText(size, decimalSeparator_)) + ")");
}

void TForm1::ReadDecimalSeparator() {
    const std::string separator = FirstCharacter(QLocale().decimalPoint().toStdString());
    decimalSeparator_ = separator.empty() ? std::string(".") : separator;
}

}  // namespace skarvel::ui
