// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every write of the copy takes a while, as on a slow stick, so that a test sees a part's copy
// under way however busy the machine is: the copy runs on a thread of its own, and on a fast
// disk it can finish a small part before its caller looks.

#include <chrono>
#include <thread>

#include "platform/SystemCalls.h"

namespace skarvel::testing {

class SlowTransfers final : public SystemCalls {
public:
    explicit SlowTransfers(std::chrono::milliseconds each = std::chrono::milliseconds(20)) : each_(each) {}
    ssize_t Write(int fd, const void* buffer, std::size_t count) override {
        std::this_thread::sleep_for(each_);
        return SystemCalls::Write(fd, buffer, count);
    }
    ssize_t CopyFileRange(int in, int out, std::size_t count) override {
        std::this_thread::sleep_for(each_);
        return SystemCalls::CopyFileRange(in, out, count);
    }
    ssize_t SendFile(int out, int in, std::size_t count) override {
        std::this_thread::sleep_for(each_);
        return SystemCalls::SendFile(out, in, count);
    }

private:
    std::chrono::milliseconds each_;
};

}  // namespace skarvel::testing
