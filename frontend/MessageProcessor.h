// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>

namespace skarvel {

// Lets the platform handle what is pending (repaint, a click on the close box) while a
// command runs on the one user-interface thread, and tells whether the user has asked
// meanwhile to stop the command.
class MessageProcessor {
public:
    virtual ~MessageProcessor() = default;
    virtual void ProcessMessages() = 0;
    virtual bool StopRequested() const { return false; }
};

// How often a running command lets the messages through: the window then answers within
// well under the 100 ms a user notices.
inline constexpr std::chrono::milliseconds kMessagesEvery{40};

// Processes what is pending, then raises OperationStopped when the user asked to stop.
void LetMessagesThrough(MessageProcessor& messages);
// Raises OperationStopped when the user asked to stop; processes nothing.
void StopWhenAsked(const MessageProcessor& messages);

// The one place that decides when a running command lets the messages through and takes a
// stop. `messages` may be null: nothing to keep answering, nobody to ask for a stop.
class MessagesWhenDue {
public:
    explicit MessagesWhenDue(MessageProcessor* messages)
        : messages_(messages), last_(std::chrono::steady_clock::now()) {}

    // After each short step of a loop: a stop asked for is raised, and the messages are let
    // through once kMessagesEvery has passed since they last were.
    void AfterStep();

    // How a wait takes a stop asked for while it waits.
    enum class StopWhileWaiting {
        Raise,  // at once: what is waited for may be given up
        Later,  // not at all: it cannot be given up half way (a flush); TakeStop once it is done
    };
    // Waits until `doneWithin` tells that it is done; it is given how long it may wait at
    // most, and the messages are let through between its turns.
    void WaitUntil(const std::function<bool(std::chrono::milliseconds)>& doneWithin,
                   StopWhileWaiting stop = StopWhileWaiting::Raise);
    // Raises OperationStopped when a stop has been asked for.
    void TakeStop() const;

private:
    MessageProcessor* messages_;
    std::chrono::steady_clock::time_point last_;
};

}  // namespace skarvel
