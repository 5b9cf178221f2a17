// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/StreamCopy.h"

#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <memory>

#include "base/Errors.h"
#include "platform/Paths.h"
#include "platform/SystemCalls.h"

namespace skarvel {
namespace {

using Clock = std::chrono::steady_clock;

// Each in-kernel transfer is sized from the rate of the one before to take about
// kTransferTime, within a few MiB, so that no single call keeps the window waiting even
// when the disk behind the cache is slow.
constexpr std::size_t kFirstKernelChunk = std::size_t{1} << 20;
constexpr std::size_t kLargestKernelChunk = std::size_t{8} << 20;
constexpr auto kTransferTime = std::chrono::milliseconds(20);

// The errors by which the kernel declines a way of copying (another file system, a kind of
// file it cannot copy); the next way is tried.
bool DeclinesThisWay(int error) {
    return error == EXDEV || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS ||
           error == EBADF;
}

// The errors that can only come from the write side.
bool IsWriteFailure(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

}  // namespace

class StreamCopier {
public:
    StreamCopier(TFileStream& source, TFileStream& target, const std::function<void()>& afterTransfer)
        : source_(source), target_(target), afterTransfer_(afterTransfer) {}

    void Copy(std::int64_t count) {
        std::int64_t remaining = count;
        while (remaining > 0) {
            const std::size_t moved = way_ == Way::ThroughBuffer ? ThroughBuffer(remaining)
                                                                 : InKernel(remaining);
            remaining -= static_cast<std::int64_t>(moved);
            if (moved == 0) continue;
            if (afterTransfer_) afterTransfer_();
        }
    }

private:
    enum class Way { CopyFileRange, SendFile, ThroughBuffer };

    // Returns the bytes moved; 0 when this way was given up and the next one takes over.
    std::size_t InKernel(std::int64_t remaining) {
        const std::size_t wanted = static_cast<std::size_t>(
            std::min<std::int64_t>(remaining, static_cast<std::int64_t>(kernelChunk_)));
        const auto started = Clock::now();
        const ssize_t moved = way_ == Way::CopyFileRange
                                  ? Sys().CopyFileRange(source_.descriptor_, target_.descriptor_, wanted)
                                  : Sys().SendFile(target_.descriptor_, source_.descriptor_, wanted);
        if (moved < 0) {
            if (errno == EINTR) return 0;
            if (IsWriteFailure(errno)) target_.ThrowWriteError(errno);
            // Declined, the next way is tried; any other error (a damaged disc, say) the
            // buffer meets again on its own read or write, and names that side.
            way_ = DeclinesThisWay(errno) && way_ == Way::CopyFileRange ? Way::SendFile : Way::ThroughBuffer;
            return 0;
        }
        if (moved == 0) {
            // Either the source ended early or the file system copies nothing this way;
            // reading tells the two apart.
            way_ = Way::ThroughBuffer;
            return 0;
        }
        Advance(static_cast<std::size_t>(moved));
        AdaptKernelChunk(static_cast<std::size_t>(moved), Clock::now() - started);
        return static_cast<std::size_t>(moved);
    }

    std::size_t ThroughBuffer(std::int64_t remaining) {
        if (!buffer_) buffer_ = std::make_unique<char[]>(kCopyBufferSize);
        const std::size_t wanted = static_cast<std::size_t>(
            std::min<std::int64_t>(remaining, static_cast<std::int64_t>(kCopyBufferSize)));
        const std::size_t got = source_.Read(buffer_.get(), wanted);
        if (got == 0) throw EReadError::EndedEarly(source_.Name());
        target_.WriteBuffer(buffer_.get(), got);
        return got;
    }

    void Advance(std::size_t moved) {
        source_.position_ += static_cast<std::int64_t>(moved);
        target_.position_ += static_cast<std::int64_t>(moved);
    }

    void AdaptKernelChunk(std::size_t moved, Clock::duration took) {
        const double seconds = std::chrono::duration<double>(took).count();
        const double target = std::chrono::duration<double>(kTransferTime).count();
        const double fitting = seconds > 0 ? static_cast<double>(moved) * target / seconds
                                           : static_cast<double>(kLargestKernelChunk);
        kernelChunk_ = static_cast<std::size_t>(std::clamp(fitting, static_cast<double>(kCopyBufferSize),
                                                           static_cast<double>(kLargestKernelChunk)));
    }

    TFileStream& source_;
    TFileStream& target_;
    const std::function<void()>& afterTransfer_;
    Way way_ = Way::CopyFileRange;
    std::size_t kernelChunk_ = kFirstKernelChunk;
    std::unique_ptr<char[]> buffer_;
};

void CopyStream(TFileStream& source, TFileStream& target, std::int64_t count,
                const std::function<void()>& afterTransfer) {
    StreamCopier(source, target, afterTransfer).Copy(count);
}

}  // namespace skarvel
