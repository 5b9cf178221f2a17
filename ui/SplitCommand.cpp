// "Разрезать": splits the file of the file field into parts of the chosen size.

#include <QComboBox>
#include <QLineEdit>

#include "platform/gui/Dialogs.h"
#include "platform/gui/PathText.h"
#include "platform/gui/TApplication.h"
#include "platform/gui/TComboBox.h"
#include "platform/gui/TProgressBar.h"
#include "split/PartSize.h"
#include "split/SplitEngine.h"
#include "ui/BusyState.h"
#include "ui/Unit1.h"

namespace skarvel::ui {

void TForm1::Button1Click() {
    BusyState busy(*this, QStringLiteral("Skarvel - разрезка файла"));
    gui::Application().ProcessMessages();

    // A part size of 0 skips Split entirely and leaves the outcome at PartSizeInvalid.
    const std::int64_t partSize = ResolvePartSize(ComboBox1->currentText().toStdString());
    SplitOutcome outcome = SplitOutcome::PartSizeInvalid;
    if (partSize != 0) {
        // The bar gets a fixed scale of 100 before Split moves it.
        ProgressBar1->SetMaximum(100);
        gui::ApplicationMessages messages;
        outcome = Split(gui::PathText(Edit1), partSize, *ProgressBar1, messages);
    }
    // Left before the box, so the window is usable while it shows.
    busy.Leave();
    if (outcome == SplitOutcome::Done) {
        gui::ShowMessageBox(this, QString::fromUtf8(kSplitDoneText), gui::MessageIcon::Information);
    } else {
        gui::ShowMessageBox(this, QString::fromUtf8(kPartSizeInvalidText), gui::MessageIcon::Warning);
    }
    // The bar is emptied once the box is closed.
    ProgressBar1->SetPosition(0);
}

}  // namespace skarvel::ui
