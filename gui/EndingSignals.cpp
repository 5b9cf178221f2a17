// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/EndingSignals.h"

#include <QSocketNotifier>

#include "gui/TApplication.h"

namespace skarvel::gui {

EndingSignals::EndingSignals() {
    if (signals_.WakeDescriptor() < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(signals_.WakeDescriptor(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &EndingSignals::ReadPipe);
}

EndingSignals::~EndingSignals() = default;

void EndingSignals::ReadPipe() {
    signals_.Drain();
    // The first one decides how the program ends: it is told once.
    if (told_ || signals_.Received() == 0) return;
    told_ = true;
    emit Arrived(signals_.Received());
}

// A stop asked for while no command runs is never looked at: the program ends first.
void StopAndEnd() {
    Application().RequestStop();
    Application().Terminate();
}

}  // namespace skarvel::gui
