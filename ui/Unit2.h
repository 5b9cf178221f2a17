// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The next-disk prompt: names the part the join needs, offers the first part's folder as the
// place to look, and closes once its check finds that part in the folder given, or on cancel.

#include <QDialog>

#include "gui/MountWatch.h"
#include "frontend/NextDiskPrompt.h"
#include "platform/FileListBox.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace skarvel::ui {

class TForm2 : public QDialog, public NextDiskPrompt {
    Q_OBJECT

public:
    // `mainWindow` is the window the prompt is first centred on.
    explicit TForm2(QWidget* mainWindow);

    // Shows the prompt until it closes. Ends at once once the program has been asked to end.
    void ShowModal();

    // As the multi-disk join asks for the next part.
    void Prepare(const NextDiskQuestion& question) override;
    void EjectDisk() override;
    PromptResult Ask() override;
    std::string Folder() const override;

    void Button1Click();  // "Отмена"
    void Button2Click();  // "Продолжить"
    void Button3Click();  // "..."
    void Button4Click();  // "Без диска", shown where the recovery files can rebuild the part

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void CentreOnMainWindow();
    // A disk mounted while the prompt waits that holds the expected part fills the field.
    void FollowMountedDisks(const std::vector<MountEntry>& added);
    QString BrowsingStart() const;

    QLabel* Image1;
    QLabel* Label1;
    QGroupBox* GroupBox1;
    QLineEdit* Edit1;
    QPushButton* Button3;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button4;
    // Counts the expected part in the folder given; the join sets its mask.
    TFileListBox FileListBox1;

    // How the showing under way ends; each question starts without an answer.
    PromptResult Tag = PromptResult::NoAnswer;
    QWidget* mainWindow_;
    NextDiskQuestion question_;
    // The last part's folder below its disk's mount point, looked for on a new disk too.
    std::string lastFolderBelowMount_;
    gui::MountWatch* mountWatch_;
    bool shownBefore_ = false;
};

}  // namespace skarvel::ui
