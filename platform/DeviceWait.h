// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A call that waits for the device (fdatasync, fsync of a folder, syncfs) made on a thread of
// its own, while the caller lets the messages through: one such call of a few bytes can wait
// seconds behind a busy device's queue, and the window must not wait with it.

#include <functional>

#include "frontend/MessageProcessor.h"

namespace skarvel {

// Makes `call` and gives its result, with errno as the call left it. With `messages`, the call
// runs on a thread of its own and the messages pass meanwhile; a stop asked for then is for
// the caller to take, once the call is over. Without, it runs here.
int WaitForDevice(MessagesWhenDue* messages, const std::function<int()>& call);

}  // namespace skarvel
