// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/EndingSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <csignal>

namespace skarvel {
namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

volatile std::sig_atomic_t firstSignal = 0;
// The write end of the pipe, for the handler; -1 while none is there.
volatile std::sig_atomic_t writeEnd = -1;

extern "C" void NoteEndingSignal(int signal) {
    const int saved = errno;
    // The other ending signals are blocked while this runs: no second one slips in between.
    if (firstSignal == 0) firstSignal = signal;
    const unsigned char number = static_cast<unsigned char>(signal);
    if (writeEnd >= 0) (void)!::write(writeEnd, &number, 1);
    errno = saved;
}

bool IgnoredFromTheStart(int signal) {
    struct sigaction inherited {};
    return sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN;
}

}  // namespace

EndingSignals::EndingSignals() {
    assert(writeEnd < 0 && firstSignal == 0);
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) == 0) writeEnd = pipe_[1];
    struct sigaction action {};
    action.sa_handler = NoteEndingSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
    // Calls in progress go on: the program looks at the signal between its steps.
    action.sa_flags = SA_RESTART;
    for (const int signal : kEndingSignals) {
        if (IgnoredFromTheStart(signal)) continue;
        sigaction(signal, &action, nullptr);
        handled_[handledCount_++] = signal;
    }
}

EndingSignals::~EndingSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < handledCount_; ++i) sigaction(handled_[i], &action, nullptr);
    writeEnd = -1;
    firstSignal = 0;
    for (const int fd : pipe_) {
        if (fd >= 0) ::close(fd);
    }
}

int EndingSignals::Received() const { return firstSignal; }

void EndingSignals::Drain() const {
    unsigned char number = 0;
    while (pipe_[0] >= 0 && ::read(pipe_[0], &number, 1) == 1) {
    }
}

void EndingSignals::EndBySignal() const {
    const int signal = firstSignal;
    if (signal == 0) return;
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
}

}  // namespace skarvel
