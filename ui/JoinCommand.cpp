// "Соеденить": joins the parts, starting from the file of the file field, into one file.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "join/JoinEngine.h"
#include "parts/PartNames.h"
#include "parts/PathComponents.h"
#include "parts/SizeTexts.h"
#include "platform/FileSizeQuery.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/PathText.h"
#include "platform/gui/TApplication.h"
#include "platform/gui/TComboBox.h"
#include "platform/gui/TProgressBar.h"
#include "platform/gui/TSpinEdit.h"
#include "ui/BusyState.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

namespace skarvel::ui {
namespace {

// The options panel and the size indicator as the join engine reads and moves them.
class MainWindowForJoin final : public JoinOptions, public SizeIndicator {
public:
    explicit MainWindowForJoin(TForm1& form) : form_(form) {}
    // Each answer is read from the options panel at the time of the call: CheckBox1 the separate
    // folder, CheckBox2 several disks, SpinEdit1 the part total.
    bool SeparateFolder() const override { return form_.CheckBox1->isChecked(); }
    bool SeveralDisks() const override { return form_.CheckBox2->isChecked(); }
    int PartTotal() const override { return form_.SpinEdit1->Value(); }
    void Refresh() override { form_.RefreshSizeIndicator(); }

private:
    TForm1& form_;
};

}  // namespace

void TForm1::Button2Click() {
    // Cleared first, so a previous join's target path does not carry over when the separate-folder
    // option is off.
    targetJoinedPath_.clear();
    // Reset so the cancelled check after the join reads only this join's answer to the prompt.
    form2_->Tag = kPromptNoAnswer;
    if (CheckBox1->isChecked()) {
        // A cancelled choice keeps the folder chosen before.
        const auto folder = gui::BrowseForFolder(this, QStringLiteral("Выберите папку для сохранения файла:"));
        if (folder) targetFolder_ = gui::ToPath(*folder);
        targetJoinedPath_ = targetFolder_ + FileNameComponent(gui::PathText(Edit1));
    }

    BusyState busy(*this, QStringLiteral("Skarvel - сборка файла"));
    // Lets the disabled controls and the new caption paint before the join holds the thread.
    gui::Application().ProcessMessages();

    // The parts' folder and everything of their name in it give the progress bar its scale.
    const std::string firstPart = gui::PathText(Edit1);
    FileListBox1.SetMask(ListingMask(firstPart));
    FileListBox1.ApplyFilePath(FolderComponent(firstPart));
    FileListBox1.Update();
    ProgressBar1->SetMaximum(FileListBox1.Count());

    // The joined file's name comes from the first part and the extension box's text.
    const std::string joinedPath = JoinedName(firstPart, gui::ToPath(ComboBox2->currentText()));
    MainWindowForJoin window(*this);
    gui::ApplicationMessages messages;
    // The same window object serves both as the options and as the size indicator.
    JoinWindow joinWindow{window, *ProgressBar1, window, messages, form2_};
    const JoinOutcome outcome = Join(firstPart, joinedPath, targetFolder_, joinWindow);

    // Left before any box, so the controls are enabled again and the caption restored; the
    // destructor then does nothing.
    busy.Leave();
    Label5->clear();
    // The bar goes back to empty and a warning is shown instead of a result.
    if (outcome == JoinOutcome::JoinedNameIsAPart) {
        ProgressBar1->SetPosition(0);
        gui::ShowMessageBox(this, QString::fromUtf8(kJoinedNameIsAPartText), gui::MessageIcon::Warning);
        return;
    }
    // Other outcomes show the full bar behind the box; the prompt's Tag tells a cancelled join
    // from a finished one.
    ProgressBar1->SetPosition(ProgressBar1->Max());
    gui::ShowMessageBox(this, QString::fromUtf8(form2_->Tag == kPromptJoinCancelled ? kJoinCancelledText : kJoinDoneText),
                        gui::MessageIcon::Information);
    ProgressBar1->SetPosition(0);
}

void TForm1::RefreshSizeIndicator() {
    const std::string watched =
        WatchedPath(targetJoinedPath_, gui::PathText(Edit1), gui::ToPath(ComboBox2->currentText()));
    // The size is written with the locale's decimal separator.
    Label5->setText(QString::fromStdString(ThreeUnitSizeText(FileSizeQuery(watched), decimalSeparator_)));
}

}  // namespace skarvel::ui
