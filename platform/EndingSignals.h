// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGTERM, SIGHUP and SIGINT (a session that ends, a terminal that closes, Ctrl+C) end the
// program as the user would: a running command is asked to stop and removes what it wrote,
// then the program ends with the signal's own status. A signal ignored from the start stays
// ignored, so that under nohup the program outlives its terminal. The first signal decides how
// the program ends; a later one changes nothing. The handler only notes the signal and writes
// its number into a pipe, which a message loop may watch; both programs use this one unit.

namespace skarvel {

class EndingSignals {
public:
    // One at a time: the handlers are the process's.
    EndingSignals();
    // Puts the signals it handled back to their default action.
    ~EndingSignals();
    EndingSignals(const EndingSignals&) = delete;
    EndingSignals& operator=(const EndingSignals&) = delete;

    // The first signal that came, 0 while none has.
    int Received() const;
    // Readable once a signal has come; -1 when no pipe could be made (the signal is still
    // noted). Drain() empties it.
    int WakeDescriptor() const { return pipe_[0]; }
    void Drain() const;

    // Ends the process by the signal that came, with its default action, as it would have
    // ended without us; returns when none came.
    void EndBySignal() const;

private:
    int pipe_[2] = {-1, -1};
    int handled_[3] = {};
    int handledCount_ = 0;
};

}  // namespace skarvel
