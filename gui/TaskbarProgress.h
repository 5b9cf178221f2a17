// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A progress bar's fill, also on the program's entry in the desktop's task manager, through
// the LauncherEntry signal on the session bus that KDE Plasma's task manager and the GNOME
// docks show. Without a session bus nothing is sent.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "version/Version.h"

class QProgressBar;

namespace skarvel::gui {

// The program's desktop entry, as the task manager knows it.
inline const QString kLauncherEntryUri = QStringLiteral("application://" SKARVEL_APP_ID ".desktop");

class TaskbarProgress : public QObject {
    Q_OBJECT

public:
    explicit TaskbarProgress(QObject* parent = nullptr);
    ~TaskbarProgress() override;

    // Shows the bar's fill from now on, as often as every kInterval.
    void Follow(QProgressBar* bar);
    // No progress any more: the task manager's entry is plain again.
    void Clear();

    static constexpr int kIntervalMs = 100;

private:
    void BarMoved();
    void SendPending();
    static void Send(double progress, bool visible);

    QPointer<QProgressBar> bar_;
    QMetaObject::Connection followed_;
    QElapsedTimer sinceSent_;
    QTimer pending_;
    double lastSent_ = -1;
};

}  // namespace skarvel::gui
