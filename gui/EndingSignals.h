// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGTERM, SIGHUP and SIGINT (a session that ends, a terminal that closes) end the program
// as the user would: a running command is stopped and removes what it wrote, then the
// program ends with the signal's own status. The handler only writes the signal's number
// into a pipe; the message loop, or the messages a command lets through, reads it.

#include <QObject>

#include <memory>
#include <vector>

class QSocketNotifier;

namespace skarvel::gui {

class EndingSignals : public QObject {
    Q_OBJECT

public:
    // One at a time: the handlers are the process's.
    EndingSignals();
    ~EndingSignals() override;

    // The signal that came, 0 while none has.
    int Received() const { return received_; }
    // Ends the process by the signal that came, with its default action, as it would have
    // ended without us; returns when none came.
    void EndBySignal() const;

signals:
    void Arrived(int signal);

private:
    void ReadPipe();

    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<int> handled_;
    int received_ = 0;
};

// What the window does on such a signal: "Да" at "Прервать операцию?" while a command runs,
// "Выход" otherwise; a box that is shown meanwhile is closed, a question answered Нет.
void StopAndEnd();

}  // namespace skarvel::gui
