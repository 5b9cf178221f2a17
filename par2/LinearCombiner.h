// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sums of slices times constants, the work of both making recovery slices and rebuilding
// lost ones: output k = XOR over inputs i of coefficient(i, k) × input i, over one window
// [from, to) of the slices' bytes. The caller's thread copies the bytes into batches; a few
// signal-free worker threads do the multiplication, each owning every T-th block of the
// window, so that no two write the same bytes and every output block stays in the cache
// while all of a batch's inputs are added to it.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "par2/MultiplyAdd.h"

namespace skarvel::par2 {

// coefficient(input, output); called on the caller's thread.
using Coefficients = std::function<std::uint16_t(std::uint32_t input, std::size_t output)>;

class LinearCombiner {
public:
    // `from` and `to` are even; `threads` 0 takes one a core (at most 16).
    LinearCombiner(std::uint64_t from, std::uint64_t to, std::size_t outputs, Coefficients coefficients,
                   unsigned threads = 0);
    ~LinearCombiner();
    LinearCombiner(const LinearCombiner&) = delete;
    LinearCombiner& operator=(const LinearCombiner&) = delete;

    // Adds `bytes`, found at `offset` in the slice of `input`, into every output. Any order
    // of inputs and offsets, any sizes; the part of the bytes outside the window is ignored,
    // and a byte added twice counts twice.
    void Add(std::uint32_t input, std::uint64_t offset, std::span<const std::uint8_t> bytes);

    // Waits for the work; then output k holds the window's `to - from` bytes.
    void Finish();
    std::span<const std::uint8_t> Output(std::size_t k) const { return outputs_[k]; }
    std::vector<std::uint8_t> TakeOutput(std::size_t k) { return std::move(outputs_[k]); }
    std::size_t Outputs() const { return outputs_.size(); }
    unsigned Threads() const { return static_cast<unsigned>(workers_.size()); }

private:
    struct Item {
        std::uint64_t at;    // in the window
        std::size_t size;
        std::size_t source;  // in the batch's bytes
    };
    struct Batch {
        std::vector<std::uint8_t> bytes;
        std::size_t used = 0;
        std::vector<Item> items;
        std::vector<MultiplyTable> tables;  // items × outputs
        std::vector<bool> zero;             // coefficient 0: nothing to add
        unsigned pending = 0;
    };

    Batch& Filling();
    void Publish();
    void Work(unsigned worker);
    void Process(const Batch& batch, unsigned worker);

    std::uint64_t from_, to_;
    std::size_t batchItems_;
    Coefficients coefficients_;
    std::vector<std::vector<std::uint8_t>> outputs_;
    std::vector<std::unique_ptr<Batch>> ring_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable published_, freed_;
    std::uint64_t publishedCount_ = 0;
    bool filling_ = false;
    bool stopping_ = false;
    std::vector<std::uint32_t> fillingInputs_;
};

}  // namespace skarvel::par2
