// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How much written data may be on its way to the device at once: what the device has been
// seen to write in kAheadTime, within kLeastBytesInFlight and kMostBytesInFlight. The progress shown
// then runs at most about kAheadTime ahead of the device, on a stick that writes 10 MB/s as
// on a disk a hundred times as fast, and the fast disk is not held up by waits for data it
// has long written. The rate is what was known to be written back over the time since the
// first write, so it can only fall short of the device's: never a window too wide.

#include <chrono>
#include <cstdint>

namespace skarvel {

class DevicePace {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::int64_t kLeastBytesInFlight = std::int64_t{8} << 20;
    static constexpr std::int64_t kMostBytesInFlight = std::int64_t{256} << 20;
    static constexpr std::chrono::milliseconds kAheadTime{1000};

    explicit DevicePace(Clock::time_point start = Clock::now()) : start_(start) {}

    // `bytes` more are known to be written back, as seen at `now`.
    void Settled(std::int64_t bytes, Clock::time_point now = Clock::now());
    std::int64_t Window() const { return window_; }

private:
    Clock::time_point start_;
    std::int64_t settled_ = 0;
    std::int64_t window_ = kLeastBytesInFlight;
};

}  // namespace skarvel
