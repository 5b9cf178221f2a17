// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as the join sees it: its options, its size indicator and its answers to
// the replace questions. The controls stay the window's own.
#include "ui/Unit1.h"

#include <QCheckBox>
#include <QLabel>

#include "gui/Dialogs.h"
#include "gui/TSpinEdit.h"
#include "text/SizeTexts.h"
#include "platform/FileSizeQuery.h"
#include "ui/Unit2.h"

namespace skarvel::ui {

bool TForm1::SeparateFolder() const { return CheckBox1->isChecked(); }

SeveralDisks* TForm1::SeveralDisksOption() const {
    if (!CheckBox2->isChecked() || form2_ == nullptr) return nullptr;
    return const_cast<TForm1*>(this);
}

NextDiskPrompt& TForm1::Prompt() { return *form2_; }

int TForm1::PartTotal() const { return SpinEdit1->Value(); }

bool TForm1::Confirm(const std::string& question) {
    return gui::AskYesNo(this, QString::fromStdString(question));
}

void TForm1::Refresh(const std::string& joinedPath) {
    Label5->setText(QString::fromStdString(ThreeUnitSizeText(FileSizeQuery(joinedPath), decimalSeparator_)));
}

}  // namespace skarvel::ui
