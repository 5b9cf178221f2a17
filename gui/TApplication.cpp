// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/TApplication.h"

#include <QApplication>
#include <QDialog>

#include <cassert>

#include "base/Errors.h"
#include "gui/Dialogs.h"

namespace skarvel::gui {
namespace {

// The constructor sets this pointer and the destructor clears it, and both assert on it, so only
// one TApplication may exist at a time.
TApplication* theApplication = nullptr;

}  // namespace

TApplication::TApplication() {
    assert(theApplication == nullptr);
    theApplication = this;
}

TApplication::~TApplication() { theApplication = nullptr; }

TApplication& Application() {
    assert(theApplication != nullptr);
    return *theApplication;
}

// Blocks in Qt's loop until quit is called, either by Terminate or by Guarded once the last
// handler returns.
int TApplication::Run() { return QApplication::exec(); }

// Events run re-entrantly inside the running command, so a click handled here can call Terminate
// or start another guarded handler.
void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TApplication::Terminate() {
    terminated_ = true;
    emit TerminateRequested();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        // Rejecting makes each open modal dialog's exec return as if cancelled, so the command
        // waiting on it can move on and return.
        if (dialog != nullptr && dialog->isVisible() && dialog->isModal()) dialog->reject();
    }
    // Quitting now would also end the loop of a message box that the running command is
    // yet to show; the loop ends when the handler is done.
    if (runningHandlers_ == 0) QCoreApplication::quit();
}

void TApplication::Guarded(const std::function<void()>& handler) {
    // A counter rather than a flag, because handlers nest through ProcessMessages. For example, an
    // outer handler makes it 1 and a nested click makes it 2; the nested one returning leaves 1,
    // so the quit waits for the outer handler.
    ++runningHandlers_;
    try {
        handler();
    } catch (const std::exception& error) {
        HandleException(error);
    } catch (...) {
        // Exceptions not derived from std::exception are caught too, so none leaves a slot; they
        // are reported through a runtime_error that carries no message.
        HandleException(std::runtime_error(""));
    }
    --runningHandlers_;
    // The quit that Terminate held back happens here, when the outermost handler returns.
    if (runningHandlers_ == 0 && terminated_) QCoreApplication::quit();
}

void TApplication::HandleException(const std::exception& error) {
    // While the program is ending no box is shown, because a modal box would wait for a user the
    // program no longer waits for.
    if (EndingNow()) return;
    const QString text = QString::fromStdString(WithClosingFullStop(error.what()));
    // The signal comes before the box because the box blocks until it is closed.
    emit ErrorToBeShown(text);
    ShowMessageBox(nullptr, text, MessageIcon::Stop);
}

}  // namespace skarvel::gui
