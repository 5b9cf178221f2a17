// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/DevicePace.h"

#include <algorithm>

namespace skarvel {

void DevicePace::Settled(std::int64_t bytes, Clock::time_point now) {
    settled_ += bytes;
    // A millisecond at least: the first waits may end before the clock moves.
    const double seconds = std::max(std::chrono::duration<double>(now - start_).count(), 1e-3);
    const double ahead = static_cast<double>(settled_) / seconds * std::chrono::duration<double>(kAheadTime).count();
    window_ = static_cast<std::int64_t>(
        std::clamp(ahead, static_cast<double>(kLeastBytesInFlight), static_cast<double>(kMostBytesInFlight)));
}

}  // namespace skarvel
