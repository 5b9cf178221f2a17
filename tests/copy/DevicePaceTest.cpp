// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/DevicePace.h"

#include <gtest/gtest.h>

namespace skarvel {
namespace {

using namespace std::chrono_literals;

// What may be in flight follows the rate the device was seen to write at, about a second of it.
TEST(DevicePaceTest, TheWindowIsAboutASecondOfTheDevicesWriting) {
    using Clock = DevicePace::Clock;
    struct Case {
        const char* device;
        std::int64_t settled;
        std::chrono::milliseconds after;
        std::int64_t window;
    };
    const Case cases[] = {
        {"nothing written back yet", 0, 0ms, DevicePace::kLeastBytesInFlight},
        {"a stick at 1 MB/s", 2'000'000, 2000ms, DevicePace::kLeastBytesInFlight},
        {"a stick at 30 MB/s", 60'000'000, 2000ms, 30'000'000},
        {"a disk at 2 GB/s", 1'000'000'000, 500ms, DevicePace::kMostBytesInFlight},
        {"the first wait, before the clock moved", 1 << 20, 0ms, DevicePace::kMostBytesInFlight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        const Clock::time_point start = Clock::now();
        DevicePace pace(start);
        if (c.settled > 0) {
            pace.Settled(c.settled / 2, start + c.after / 2);
            pace.Settled(c.settled - c.settled / 2, start + c.after);
        }
        EXPECT_EQ(pace.Window(), c.window);
    }
}

}  // namespace
}  // namespace skarvel
