// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What follows a copy run: a checksum summed just behind it, the flush that puts it on the
// device, the bar inside a part. Each is told, as the copy moves on, how far the run has come,
// and finishes its own work once the run has copied everything.

#include <cstdint>
#include <functional>

#include "frontend/MessageProcessor.h"

namespace skarvel {

struct CopyStep {
    std::int64_t done;            // the bytes the run has copied, in order, from its first on
    std::int64_t sourcePosition;  // where the copy has come to in the file it reads
    std::int64_t targetPosition;  // and in the file it writes
};

class CopyFollower {
public:
    virtual ~CopyFollower() = default;
    // As the copy moves on (after a transfer, or a few when they are small), on the run's
    // calling thread. What it raises (a failure it met) stops the run there.
    virtual void Copied(const CopyStep& step) = 0;
    // Once the run has copied `total` bytes and they are written back: ends the follower's own
    // work, waiting with the messages let through, and raises its failures.
    virtual void Finish(std::int64_t total, MessagesWhenDue& messages) = 0;
};

// A follower that only looks on: told of every step, with nothing to finish.
class StepWatcher final : public CopyFollower {
public:
    explicit StepWatcher(std::function<void(const CopyStep&)> watch) : watch_(std::move(watch)) {}
    void Copied(const CopyStep& step) override { watch_(step); }
    void Finish(std::int64_t, MessagesWhenDue&) override {}

private:
    std::function<void(const CopyStep&)> watch_;
};

}  // namespace skarvel
