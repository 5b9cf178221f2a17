// SPDX-License-Identifier: GPL-3.0-or-later
#include "par2/LinearCombiner.h"

#include <algorithm>
#include <stdexcept>

#include "par2/Galois16.h"
#include "platform/SignalFreeThread.h"

namespace skarvel::par2 {
namespace {

// The outputs' blocks are read and written once a batch of input bytes, so a larger batch
// means less memory traffic: 32 MiB halved the time of 102 recovery slices of 1 MiB against
// 8 MiB. Two batches, one filled while the workers add the other: 64 MiB beside the outputs.
constexpr std::size_t kBatchBytes = 32 * 1024 * 1024;
// Batches are taken in turn from a ring: the one being filled is ring_[publishedCount_ %
// kBatches].
constexpr std::size_t kBatches = 2;
// A batch's multiplication tables (items × outputs of them, 130 bytes each) stay within 8 MiB.
constexpr std::size_t kBatchTables = 64 * 1024;
// batchItems_ is 65536 divided by the output count, kept between 1 and 512. For example, 102
// outputs give 642, capped at 512, and 1000 outputs give 65.
constexpr std::size_t kMostBatchItems = 512;
// A worker's unit of the window: this block of an output and the inputs' bytes beside it fit
// in a 32 KiB first-level cache.
constexpr std::uint64_t kBlock = 8 * 1024;

// A lone byte is placed in the low or high half of a 16-bit word stored low byte first. The
// product is then XORed into both bytes of that word.
void AddByte(std::uint16_t factor, std::uint8_t byte, bool high, std::uint8_t* word) {
    const std::uint16_t product = GfMultiply(factor, static_cast<std::uint16_t>(high ? byte << 8 : byte));
    word[0] ^= static_cast<std::uint8_t>(product);
    word[1] ^= static_cast<std::uint8_t>(product >> 8);
}

}  // namespace

// Each output covers the byte window [from, to) and starts at zero. The workers start here and
// wait on published_.
LinearCombiner::LinearCombiner(std::uint64_t from, std::uint64_t to, std::size_t outputs, Coefficients coefficients,
                               unsigned threads)
    : from_(from), to_(to), coefficients_(std::move(coefficients)) {
    if (from % 2 != 0 || to % 2 != 0 || to < from) throw std::invalid_argument("PAR2: the window must be of whole words");
    outputs_.assign(outputs, std::vector<std::uint8_t>(static_cast<std::size_t>(to - from), 0));
    batchItems_ = std::clamp<std::size_t>(kBatchTables / std::max<std::size_t>(outputs, 1), 1, kMostBatchItems);
    for (std::size_t i = 0; i < kBatches; ++i) ring_.push_back(std::make_unique<Batch>());
    // hardware_concurrency may report 0, and the clamp turns that into 1.
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    for (unsigned t = 0; t < threads; ++t) workers_.push_back(StartSignalFreeThread([this, t] { Work(t); }));
}

// Workers still process every batch already published before they see stopping_ and return. A
// batch that is being filled but was never published is dropped.
LinearCombiner::~LinearCombiner() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    published_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

// The first call after a publish waits until every worker has released this ring slot. That wait
// keeps at most two batches in flight.
LinearCombiner::Batch& LinearCombiner::Filling() {
    Batch& batch = *ring_[publishedCount_ % kBatches];
    if (!filling_) {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [&] { return batch.pending == 0; });
        if (batch.bytes.size() < kBatchBytes) batch.bytes.resize(kBatchBytes);
        batch.used = 0;
        batch.items.clear();
        fillingInputs_.clear();
        filling_ = true;
    }
    return batch;
}

// Tables for each (item, output) pair are built outside the lock. pending is then set to the
// worker count, because every worker visits every batch.
void LinearCombiner::Publish() {
    if (!filling_) return;
    Batch& batch = *ring_[publishedCount_ % kBatches];
    const std::size_t outputs = outputs_.size();
    batch.tables.resize(batch.items.size() * outputs);
    batch.zero.assign(batch.items.size() * outputs, false);
    for (std::size_t i = 0; i < batch.items.size(); ++i)
        for (std::size_t k = 0; k < outputs; ++k) {
            const std::uint16_t factor = coefficients_(fillingInputs_[i], k);
            batch.zero[i * outputs + k] = factor == 0;
            if (factor != 0) batch.tables[i * outputs + k] = MakeMultiplyTable(factor);
        }
    {
        std::lock_guard lock(mutex_);
        batch.pending = static_cast<unsigned>(workers_.size());
        ++publishedCount_;
        filling_ = false;
    }
    published_.notify_all();
}

// Clips the bytes to the window. For example, with from 1000 and to 2000, offset 900 and 300 bytes
// give start 1000 and end 1200. The copy starts 100 bytes in, and the item's `at` is 0.
void LinearCombiner::Add(std::uint32_t input, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    // Only the part inside the window.
    std::uint64_t start = std::max(offset, from_);
    const std::uint64_t end = std::min(offset + bytes.size(), to_);
    // If offset plus size wraps around, this raises std::invalid_argument.
    if (offset + bytes.size() < offset) throw std::invalid_argument("PAR2: offset out of range");
    while (start < end) {
        Batch& batch = Filling();
        const std::size_t room = batch.bytes.size() - batch.used;
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(end - start, room));
        std::copy_n(bytes.data() + (start - offset), take, batch.bytes.data() + batch.used);
        batch.items.push_back({start - from_, take, batch.used});
        fillingInputs_.push_back(input);
        batch.used += take;
        start += take;
        // A batch is published once its bytes are full or it holds batchItems_ items, which bounds
        // the size of its tables.
        if (batch.used == batch.bytes.size() || batch.items.size() == batchItems_) Publish();
    }
}

// Publishes any partly filled batch and waits until neither ring slot is pending. The outputs then
// hold every sum added so far.
void LinearCombiner::Finish() {
    Publish();
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] {
        return std::all_of(ring_.begin(), ring_.end(), [](const auto& batch) { return batch->pending == 0; });
    });
}

// Each worker counts through every published batch in order. The one that brings pending to zero
// wakes Filling and Finish.
void LinearCombiner::Work(unsigned worker) {
    for (std::uint64_t next = 0;; ++next) {
        Batch* batch;
        {
            std::unique_lock lock(mutex_);
            published_.wait(lock, [&] { return publishedCount_ > next || stopping_; });
            if (publishedCount_ <= next) return;
            batch = ring_[next % kBatches].get();
        }
        Process(*batch, worker);
        bool last;
        {
            std::lock_guard lock(mutex_);
            last = --batch->pending == 0;
        }
        if (last) freed_.notify_all();
    }
}

// Each worker takes only the 8 KiB blocks whose index modulo the thread count is its own number.
// No two workers write the same bytes, so the outputs need no lock.
void LinearCombiner::Process(const Batch& batch, unsigned worker) {
    const std::uint64_t threads = workers_.size();
    // The (block, item) pairs of this worker's blocks, block by block.
    struct Piece {
        std::uint64_t block;
        std::size_t item;
    };
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < batch.items.size(); ++i) {
        const Item& item = batch.items[i];
        const std::uint64_t first = item.at / kBlock, last = (item.at + item.size - 1) / kBlock;
        // This is the first block at or after `first` that is this worker's. For example, with 4
        // threads, worker 1 and first 6, it is 6 + (1+4−2)%4 = 9.
        std::uint64_t block = first + (worker + threads - first % threads) % threads;
        for (; block <= last; block += threads) pieces.push_back({block, i});
    }
    // Grouping by block keeps one output block in cache across all items. The stable sort keeps
    // the batch order within a block.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.block < b.block; });

    const std::size_t outputs = outputs_.size();
    for (std::size_t p = 0; p < pieces.size();) {
        std::size_t q = p;
        while (q < pieces.size() && pieces[q].block == pieces[p].block) ++q;
        const std::uint64_t blockStart = pieces[p].block * kBlock, blockEnd = blockStart + kBlock;
        for (std::size_t k = 0; k < outputs; ++k) {
            std::uint8_t* out = outputs_[k].data();
            for (std::size_t r = p; r < q; ++r) {
                const std::size_t i = pieces[r].item;
                if (batch.zero[i * outputs + k]) continue;
                const Item& item = batch.items[i];
                const MultiplyTable& table = batch.tables[i * outputs + k];
                // The item is clipped to this block.
                std::uint64_t s = std::max(item.at, blockStart);
                std::uint64_t e = std::min(item.at + item.size, blockEnd);
                const auto source = [&](std::uint64_t at) { return batch.bytes.data() + item.source + (at - item.at); };
                // A byte alone in its word: the low or high half of that word.
                if (s % 2 != 0) {
                    // An odd start means the byte at s is the high half of the word at s−1.
                    AddByte(table.factor, *source(s), true, out + s - 1);
                    ++s;
                }
                // An odd end means the last byte is the low half of the word at e−1. For example,
                // s=2 and e=7 leave byte 6 to AddByte and bytes 2..5 to MultiplyAdd.
                if (e % 2 != 0 && e > s) {
                    --e;
                    AddByte(table.factor, *source(e), false, out + e);
                }
                // MultiplyAdd gets only whole, even-aligned words.
                if (e > s) MultiplyAdd(table, source(s), out + s, static_cast<std::size_t>(e - s));
            }
        }
        p = q;
    }
}

}  // namespace skarvel::par2
