// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <cstdint>

namespace skarvel {

// The percentage done, to the nearest integer with ties to even (the long double keeps
// every 64-bit count exact); nothing to do is all done.
inline int PercentDone(std::int64_t done, std::int64_t total) {
    if (total == 0) return 100;
    return static_cast<int>(std::nearbyint(static_cast<long double>(done) / total * 100));
}

// The progress bar as the engines move it.
class ProgressIndicator {
public:
    virtual ~ProgressIndicator() = default;
    virtual void SetMaximum(int maximum) = 0;
    virtual void SetPosition(int position) = 0;
    // How far the work has come between the position set last and the next one, on the
    // same scale (2.5: half way from 2 to 3), told while a long step runs; only shown: the
    // next SetPosition is where the bar stands. A front end may leave it unseen.
    virtual void ShowPartway(double position) { (void)position; }
};

}  // namespace skarvel
