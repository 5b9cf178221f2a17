// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object: its title, the message loop, processing pending messages while a
// command runs, the request to end the program, and the default exception handler behind
// which every event handler runs, so no exception ever leaves a Qt slot.

#include <QObject>
#include <QString>

#include <exception>
#include <functional>

#include "frontend/MessageProcessor.h"

namespace skarvel::gui {

class TApplication : public QObject {
    Q_OBJECT

public:
    // Becomes the program's one application object; a QApplication must exist.
    TApplication();
    ~TApplication() override;

    void SetTitle(const QString& title) { title_ = title; }
    const QString& Title() const { return title_; }

    // Runs the message loop until the program is asked to end.
    int Run();
    // Lets the platform handle what is pending: repaint, input, a click on the close box.
    void ProcessMessages();

    // Asks the program to end. While a handler runs, the program ends once it has returned;
    // modal windows that wait for the user are closed at once, as a cancel closes them.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Asks the running command to stop at its next chance; it removes what it wrote.
    void RequestStop() { stopRequested_ = true; }
    bool StopRequested() const { return stopRequested_; }

    // The program ends without waiting for the command: asked to end and to stop, as by a
    // signal or "Да" at "Прервать операцию?". No box waits for the user any more, and a
    // question counts as answered with its safe default.
    bool EndingNow() const { return terminated_ && stopRequested_; }

    // Runs an event handler; an exception that leaves it is shown by HandleException.
    void Guarded(const std::function<void()>& handler);
    // The default exception handler: the stop box, titled with the application's title,
    // owned by the application, with the full stop rule applied to the message.
    void HandleException(const std::exception& error);

signals:
    void TerminateRequested();
    // Just before the default handler's box shows `text`.
    void ErrorToBeShown(const QString& text);

private:
    QString title_;
    bool terminated_ = false;
    bool stopRequested_ = false;
    int runningHandlers_ = 0;
};

// The application object; the program creates it at start.
TApplication& Application();

// The engines' way to let the window answer while they work.
class ApplicationMessages final : public MessageProcessor {
public:
    void ProcessMessages() override { Application().ProcessMessages(); }
    bool StopRequested() const override { return Application().StopRequested(); }
};

// A slot that runs `handler` behind the default exception handler.
template <typename Handler>
auto GuardedSlot(Handler handler) {
    return [handler]() { Application().Guarded(handler); };
}

}  // namespace skarvel::gui
