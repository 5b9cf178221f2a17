// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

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

// For callers that have no window to keep answering.
class NoMessages final : public MessageProcessor {
public:
    void ProcessMessages() override {}
};

// Processes what is pending, then raises OperationStopped when the user asked to stop.
void LetMessagesThrough(MessageProcessor& messages);
// Raises OperationStopped when the user asked to stop; processes nothing.
void StopWhenAsked(const MessageProcessor& messages);

// For a loop of short steps: after each, a stop asked for is raised, and the messages are let
// through once `interval` has passed since they last were. `messages` may be null: nothing
// to keep answering.
class MessagesWhenDue {
public:
    MessagesWhenDue(MessageProcessor* messages, std::chrono::milliseconds interval)
        : messages_(messages), interval_(interval), last_(std::chrono::steady_clock::now()) {}

    void AfterStep();

private:
    MessageProcessor* messages_;
    std::chrono::milliseconds interval_;
    std::chrono::steady_clock::time_point last_;
};

}  // namespace skarvel
