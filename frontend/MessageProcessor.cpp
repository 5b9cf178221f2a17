// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/MessageProcessor.h"

#include "base/Errors.h"

namespace skarvel {

void LetMessagesThrough(MessageProcessor& messages) {
    messages.ProcessMessages();
    StopWhenAsked(messages);
}

void StopWhenAsked(const MessageProcessor& messages) {
    if (messages.StopRequested()) throw OperationStopped();
}

// A stop is checked after every step, but the messages are processed at most once per
// kMessagesEvery (40 ms).
void MessagesWhenDue::AfterStep() {
    if (messages_ == nullptr) return;
    StopWhenAsked(*messages_);
    if (std::chrono::steady_clock::now() - last_ < kMessagesEvery) return;
    LetMessagesThrough(*messages_);
    last_ = std::chrono::steady_clock::now();
}

void MessagesWhenDue::WaitUntil(const std::function<bool(std::chrono::milliseconds)>& doneWithin,
                                StopWhileWaiting stop) {
    // With no processor there is nothing to answer, so the wait runs in turns of up to an hour
    // until it is done.
    if (messages_ == nullptr) {
        while (!doneWithin(std::chrono::hours(1))) {
        }
        return;
    }
    while (!doneWithin(kMessagesEvery)) {
        messages_->ProcessMessages();
        if (stop == StopWhileWaiting::Raise) StopWhenAsked(*messages_);
    }
    // Resetting last_ keeps the next AfterStep from processing messages right after the wait has
    // done so.
    last_ = std::chrono::steady_clock::now();
    // A stop asked for during the last turn is still raised once the wait ends done.
    if (stop == StopWhileWaiting::Raise) StopWhenAsked(*messages_);
}

void MessagesWhenDue::TakeStop() const {
    if (messages_ != nullptr) StopWhenAsked(*messages_);
}

}  // namespace skarvel
