// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ending signals (platform/EndingSignals.h) as the window's message loop hears them: a
// signal that comes is told once, by Arrived, from the loop or from the messages a running
// command lets through.

#include <QObject>

#include <memory>

#include "platform/EndingSignals.h"

class QSocketNotifier;

namespace skarvel::gui {

class EndingSignals : public QObject {
    Q_OBJECT

public:
    // One at a time: the handlers are the process's.
    EndingSignals();
    ~EndingSignals() override;

    // The signal that came, 0 while none has.
    int Received() const { return signals_.Received(); }
    // Ends the process by the signal that came, with its default action, as it would have
    // ended without us; returns when none came.
    void EndBySignal() const { signals_.EndBySignal(); }

signals:
    void Arrived(int signal);

private:
    void ReadPipe();

    skarvel::EndingSignals signals_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool told_ = false;
};

// What the window does on such a signal: "Да" at "Прервать операцию?" while a command runs,
// "Выход" otherwise.
void StopAndEnd();

}  // namespace skarvel::gui
