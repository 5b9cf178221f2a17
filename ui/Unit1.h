// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the file to split or the first part to join, the options, the progress
// bar and the two commands. Its handlers are in Unit1.cpp, its controls and where they lie in
// Unit1Layout.cpp, and the window as the join sees it in Unit1FrontEnd.cpp.

#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "base/Translation.h"
#include "gui/DesktopNotification.h"
#include "join/JoinFrontEnd.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace skarvel::gui {
class TComboBox;
class TProgressBar;
class TSpinEdit;
class TaskbarProgress;
}  // namespace skarvel::gui

namespace skarvel {
struct Report;
}

namespace skarvel::ui {

class TForm2;

inline constexpr const char* kMainCaption = N_("Skarvel - Разрезать и соединить файлы ");

// The commands reach the window's options and size indicator through the join's small
// interfaces, which the window implements; the controls stay its own.
class TForm1 : public QWidget,
               private JoinOptions,
               private SeveralDisks,
               private SizeIndicator,
               private Confirmation {
    Q_OBJECT

public:
    // `firstArgument` is the program's first command-line argument as the system gave its
    // bytes, empty without one.
    explicit TForm1(std::string firstArgument);
    ~TForm1() override;

    // The next-disk prompt, created after this window.
    void SetForm2(TForm2* form2);

    // Takes the file as the one chosen, however it was picked (the dialog, the command line, a
    // drop): the file field and its size, and for a first part the extension box with the
    // extension its set should get and, while the several-disks option is on, the part count.
    void FileChosen(const std::string& path);

    void FormCreate();
    void Button1Click();  // "Разрезать"
    void Button2Click();  // "Соеденить"
    void Button3Click();  // "..."
    void Button4Click();  // "Выход"
    void Edit1Change();
    void ComboBox1KeyPress(char32_t& key);
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class BusyState;

    // JoinOptions, SeveralDisks and SizeIndicator, as the join reads and moves them.
    bool SeparateFolder() const override;
    SeveralDisks* SeveralDisksOption() const override;
    NextDiskPrompt& Prompt() override;
    int PartTotal() const override;
    void Refresh(const std::string& joinedPath) override;
    // Confirmation: the questions before parts or a joined file are replaced, before a join
    // without the check of a manifest that cannot be used, whether a join starts from the
    // part just below the picked one, and whether it goes on with an unfinished join.
    bool Confirm(const std::string& question) override;

    void CreateControls();
    void CreateOptionsPanel();
    void ConnectHandlers();
    std::vector<QWidget*> TabOrder() const;
    std::vector<QWidget*> BusyStateControls() const;
    void EnterBusyState(const QString& caption);
    void LeaveBusyState();
    void FocusFirstControl();
    // What "..." does with the file the dialog gave, also for a dropped file.
    void TakeChosenFile(const QString& chosen);
    void ShowChosenFileSize();
    void FillPartCount();
    std::string JoinedExtension() const;
    // The file of the field, absolute as it was when chosen while the field still shows it.
    std::string ChosenPath() const;
    void ReadDecimalSeparator();
    bool ChooseTargetFolder();
    void ShowReport(const Report& report, const KeptNotes& notes);
    void ShowSecondOptionsRow(bool shown);
    // Shows or hides the second options row and moves what lies below it, the window's
    // edge included.
    void PlaceSecondOptionsRow(bool shown);

    QPushButton* Button1;
    QPushButton* Button2;
    QGroupBox* GroupBox1;
    QLineEdit* Edit1;
    QPushButton* Button3;
    gui::TProgressBar* ProgressBar1;
    QGroupBox* GroupBox2;
    QLabel* Label1;
    gui::TComboBox* ComboBox1;
    QLabel* Label2;
    QLabel* Label3;
    gui::TComboBox* ComboBox2;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QLabel* Label4;
    gui::TSpinEdit* SpinEdit1;
    // The split's recovery files: how many whole parts may be lost and still be rebuilt.
    QCheckBox* CheckBox3;
    gui::TSpinEdit* SpinEdit2;
    QPushButton* Button4;
    QLabel* Label5;

    std::string firstArgument_;
    QString lastChosenFile_;
    std::string decimalSeparator_ = ".";
    TForm2* form2_ = nullptr;
    // Where joined files go when they go to a folder of their own. Set by the join command,
    // kept for the rest of the run.
    std::string targetFolder_;
    std::string chosenText_;
    std::string chosenPath_;
    // The number of parts the chosen file's manifest gives its set, for the part count box.
    std::optional<int> chosenSetPartCount_;
    // The extension the chosen file's set should get, and the box's text once it was put
    // there: the box holds five characters, so a longer one shows cut and is meant whole
    // while the box still shows it so.
    std::optional<std::string> setExtension_;
    QString setExtensionShown_;
    bool shownBefore_ = false;
    bool commandRunning_ = false;
    gui::UnattendedTime commandTime_;
    bool errorEndsUnseenCommand_ = false;
    // The progress bar's fill on the program's task manager entry while a command runs.
    gui::TaskbarProgress* taskbar_ = nullptr;
};

}  // namespace skarvel::ui
