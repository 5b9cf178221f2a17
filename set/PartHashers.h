// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The PAR2 sums of each part (its MD5, its first 16 KiB's, each slice's MD5 and CRC-32), read
// from one file just behind a copy that passes the parts through it: the split's source, the
// join's joined file. MD5 is the slowest work of a recovery set (about 0.55 GB/s a core here)
// and runs on one part from its start to its end, so the parts are what it can run apart on:
// a pool of signal-free threads each takes the next part the copy has reached and hashes it
// as far as the copy has come, with positional reads while its pages are still cached.
//
// Memory: one buffer of kHashChunk bytes a thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "checksum/FileCrc32.h"
#include "par2/FileHasher.h"
#include "par2/RecoverySet.h"
#include "platform/PositionalReader.h"

namespace skarvel {

// The hashers read in the checksum's chunks: read from the page cache fastest, and kept in
// the second-level cache while they are summed.
inline constexpr std::size_t kHashChunk = kChecksumChunkSize;

class PartHashers {
public:
    // Each piece read, on the thread that read it: the range, where in the range, the bytes.
    // Called from several threads at once.
    using Piece = std::function<void(std::size_t range, std::uint64_t offset, std::span<const std::uint8_t> bytes)>;

    // `threads` 0 takes one a core, at most 8. The file must outlive this.
    PartHashers(PositionalReader& file, std::uint64_t sliceSize, unsigned threads = 0, Piece piece = {});
    // Stops the threads and waits for them without reporting.
    ~PartHashers();
    PartHashers(const PartHashers&) = delete;
    PartHashers& operator=(const PartHashers&) = delete;

    // A part to hash: `length` bytes of the file at `offset`, named `name` in the set. Parts
    // come in the file's order. Gives its index.
    std::size_t Add(std::uint64_t offset, std::uint64_t length, std::string name);
    // The file's bytes below `upTo` are there to be read. Only grows.
    void Ready(std::uint64_t upTo);

    // Whether every part added so far is hashed, waiting `turn` at most; raises a thread's
    // failure (a read error, OperationStopped from a watched reader).
    bool DoneWithin(std::chrono::milliseconds turn);
    bool PartDoneWithin(std::size_t part, std::chrono::milliseconds turn);
    // The bytes hashed so far, of all parts.
    std::uint64_t Hashed() const { return hashed_.load(std::memory_order_relaxed); }
    // A part's sums, once it is hashed.
    const par2::InputFile& Sums(std::size_t part) const;

private:
    struct Part {
        std::uint64_t offset;
        std::uint64_t length;
        std::string name;
        bool taken = false;
        bool done = false;
        par2::InputFile sums;
    };

    void Run() noexcept;
    void Hash(std::size_t index, std::vector<std::uint8_t>& buffer);
    void RaiseFailure();

    PositionalReader& file_;
    const std::uint64_t sliceSize_;
    const Piece piece_;
    mutable std::mutex mutex_;
    std::condition_variable work_;  // the threads: more bytes, a part, the stop
    std::condition_variable done_;  // the waiters: a part done, a failure
    std::vector<std::unique_ptr<Part>> parts_;
    std::size_t next_ = 0;  // the first part not taken
    std::uint64_t ready_ = 0;
    bool stopping_ = false;
    // Also read between chunks without the lock, so that a stop is seen within one chunk.
    std::atomic<bool> stopRead_{false};
    std::exception_ptr failure_;
    std::atomic<std::uint64_t> hashed_{0};
    std::vector<std::thread> threads_;  // last: they run on the members above
};

}  // namespace skarvel
