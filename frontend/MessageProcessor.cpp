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

}  // namespace skarvel
