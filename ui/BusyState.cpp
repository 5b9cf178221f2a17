/*
 * Puts the window into its busy state for one command and, unless Leave was called, restores it on
 * destruction.
 */
#include "ui/BusyState.h"

#include <QLabel>

#include "platform/gui/TProgressBar.h"
#include "ui/Unit1.h"

namespace skarvel::ui {

BusyState::BusyState(TForm1& form, const QString& caption) : form_(form) { form_.EnterBusyState(caption); }

BusyState::~BusyState() {
    // After Leave the bar and indicator stay as the command set them.
    if (!busy_) return;
    Leave();
    form_.ProgressBar1->SetPosition(0);
    form_.Label5->clear();
}

void BusyState::Leave() {
    form_.LeaveBusyState();
    busy_ = false;
}

}  // namespace skarvel::ui
