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

void MessagesWhenDue::AfterStep() {
    if (messages_ == nullptr) return;
    StopWhenAsked(*messages_);
    if (std::chrono::steady_clock::now() - last_ < interval_) return;
    LetMessagesThrough(*messages_);
    last_ = std::chrono::steady_clock::now();
}

}  // namespace skarvel
