// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace skarvel {

// The progress bar as the engines move it.
class ProgressIndicator {
public:
    virtual ~ProgressIndicator() = default;
    virtual void SetMaximum(int maximum) = 0;
    virtual void SetPosition(int position) = 0;
};

}  // namespace skarvel
