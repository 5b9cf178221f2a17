// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Positional reads of an open POSIX file descriptor, for the tests of what sums a file.

#include <unistd.h>

#include <cerrno>

#include "base/Errors.h"
#include "platform/PositionalReader.h"

namespace skarvel::testing {

class DescriptorReader : public PositionalReader {
public:
    explicit DescriptorReader(int descriptor) : descriptor_(descriptor) {}

    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override {
        auto* bytes = static_cast<char*>(buffer);
        std::size_t done = 0;
        while (done < count) {
            const ssize_t got = ::pread(descriptor_, bytes + done, count - done, offset + static_cast<off_t>(done));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) throw EReadError(Name(), "Input/output error");
            if (got == 0) break;
            done += static_cast<std::size_t>(got);
        }
        return done;
    }

    std::string Name() const override { return "/dev/fd/" + std::to_string(descriptor_); }

private:
    int descriptor_;
};

// An open file descriptor, closed with its owner.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return descriptor_; }

private:
    int descriptor_;
};

}  // namespace skarvel::testing
