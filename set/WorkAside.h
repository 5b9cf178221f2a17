// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Long reads of recovery work (scanning volumes, checking parts, rebuilding slices) run on a
// thread of their own while the window keeps answering: the caller's thread lets the
// messages through and moves the bar, the work's reads go through a watch that counts their
// bytes and, once a stop is asked for, raises OperationStopped on the work's thread, so that
// the work ends at its next read and the stop is raised on the caller's.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "frontend/MessageProcessor.h"
#include "platform/PositionalReader.h"

namespace skarvel {

class WorkWatch {
public:
    std::uint64_t BytesRead() const { return read_.load(std::memory_order_relaxed); }
    void Count(std::uint64_t bytes) { read_.fetch_add(bytes, std::memory_order_relaxed); }
    void Stop() { stopping_.store(true); }
    // Raises OperationStopped once a stop is asked for.
    void StopWhenAsked() const;

private:
    std::atomic<std::uint64_t> read_{0};
    std::atomic<bool> stopping_{false};
};

// A reader whose reads the watch counts and stops.
class WatchedReader final : public PositionalReader {
public:
    WatchedReader(PositionalReader& file, WorkWatch& watch) : file_(file), watch_(watch) {}
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override;
    std::string Name() const override { return file_.Name(); }

private:
    PositionalReader& file_;
    WorkWatch& watch_;
};

// Runs `work` on a signal-free thread and waits for it with the messages let through,
// calling `eachTurn` (may be empty) on this thread between the waits. A stop asked for
// meanwhile stops the work's watched reads, waits for the work to end and raises
// OperationStopped; the work's own failure is raised here.
void RunAside(MessagesWhenDue& messages, WorkWatch& watch, const std::function<void()>& work,
              const std::function<void()>& eachTurn = {});

}  // namespace skarvel
