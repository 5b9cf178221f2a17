// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/EndingSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <cassert>
#include <cerrno>
#include <csignal>
#include <iterator>

#include "gui/TApplication.h"

namespace skarvel::gui {
namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The write end of the pipe, for the handler; -1 while no EndingSignals lives.
volatile std::sig_atomic_t writeEnd = -1;

extern "C" void WriteSignalToPipe(int signal) {
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    if (writeEnd >= 0) (void)!::write(writeEnd, &number, 1);
    errno = saved;
}

}  // namespace

EndingSignals::EndingSignals() {
    assert(writeEnd < 0);
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    writeEnd = pipe_[1];
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &EndingSignals::ReadPipe);
    struct sigaction action {};
    action.sa_handler = WriteSignalToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kEndingSignals) {
        // A signal ignored from the start stays ignored: run under nohup, the program
        // outlives its terminal.
        struct sigaction inherited {};
        if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
        handled_.push_back(signal);
    }
}

EndingSignals::~EndingSignals() {
    if (pipe_[0] < 0) return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : handled_) sigaction(signal, &action, nullptr);
    writeEnd = -1;
    notifier_.reset();
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void EndingSignals::ReadPipe() {
    unsigned char number = 0;
    while (::read(pipe_[0], &number, 1) == 1) {
        if (received_ != 0) continue;  // the first one decides how the program ends
        received_ = number;
        emit Arrived(received_);
    }
}

void EndingSignals::EndBySignal() const {
    if (received_ == 0) return;
    std::signal(received_, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, received_);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(received_);
}

// A stop asked for while no command runs is never looked at: the program ends first.
void StopAndEnd() {
    Application().RequestStop();
    Application().Terminate();
}

}  // namespace skarvel::gui
