// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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

}  // namespace skarvel
