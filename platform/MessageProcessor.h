#pragma once

namespace skarvel {

// Lets the platform handle what is pending (repaint, a click on the close box) while a
// command runs on the one user-interface thread.
class MessageProcessor {
public:
    virtual ~MessageProcessor() = default;
    virtual void ProcessMessages() = 0;
};

// For callers that have no window to keep answering.
class NoMessages final : public MessageProcessor {
public:
    void ProcessMessages() override {}
};

}  // namespace skarvel
