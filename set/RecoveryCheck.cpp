// SPDX-License-Identifier: GPL-3.0-or-later
#include "set/RecoveryCheck.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "base/Errors.h"
#include "par2/Md5.h"
#include "platform/FileStream.h"
#include "platform/SignalFreeThread.h"
#include "set/PartNames.h"
#include "set/PartSet.h"
#include "text/PathComponents.h"

namespace skarvel {
namespace {

// 1 MiB per read in Md5OfRange.
constexpr std::size_t kReadPiece = std::size_t{1} << 20;
constexpr unsigned kMostCheckThreads = 8;

// Runs `each(i)` for i in [0, count) on a few threads, the next index to whichever is free;
// the first failure is raised once all have ended.
void OnFewThreads(std::size_t count, const std::function<void(std::size_t)>& each) {
    // Never more threads than items: 3 files on 16 cores give 3; 0 files give 0, and the calling
    // thread's pass finds nothing.
    const unsigned threads = static_cast<unsigned>(
        std::min<std::size_t>(count, std::clamp(std::thread::hardware_concurrency(), 1u, kMostCheckThreads)));
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::exception_ptr failure;
    const auto work = [&] {
        // fetch_add hands each index to exactly one thread.
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            try {
                each(i);
            } catch (...) {
                const std::lock_guard lock(mutex);
                if (!failure) failure = std::current_exception();
                // Pushing next to count makes every thread stop after its current item; indexes
                // not yet started are skipped.
                next.store(count);
            }
        }
    };
    std::vector<std::thread> pool;
    // Counting from 1 makes the calling thread the first worker, so one item starts no thread.
    for (unsigned t = 1; t < threads; ++t) pool.push_back(StartSignalFreeThread(work));
    work();
    for (std::thread& thread : pool) thread.join();
    // Raised only after every thread has joined, so `each` no longer runs when the caller sees the
    // failure.
    if (failure) std::rethrow_exception(failure);
}

}  // namespace

std::size_t RangeReader::ReadAt(std::int64_t offset, void* buffer, std::size_t count) {
    const auto at = static_cast<std::uint64_t>(offset);
    // Offsets are relative to the range, which reads as a file of length_ bytes beginning at
    // start_.
    if (offset < 0 || at >= length_) return 0;
    // Clipped to the range: length_ 100, at 90 and count 50 give 10.
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, length_ - at));
    return file_.ReadAt(static_cast<std::int64_t>(start_ + at), buffer, wanted);
}

std::string PathOfRecoveryFile(const SetRecovery& recovery, std::size_t file) {
    // Files that carry a part number are named from the first part; the others by their
    // description name in the first part's folder.
    if (const std::optional<int> number = recovery.partNumbers[file]) return PartName(recovery.firstPart, *number);
    return FolderComponent(recovery.firstPart) + recovery.description.files[file].name;
}

bool RecoveryCheck::Whole() const {
    return missingSlices == 0 && std::all_of(files.begin(), files.end(), [](const FileChecked& f) { return f.check.whole; });
}

RecoveryCheck CheckWhereTheyLie(const SetRecovery& recovery, MessagesWhenDue& messages,
                                WorkWatch& watch, const std::function<void()>& eachTurn) {
    RecoveryCheck result;
    const auto& files = recovery.description.files;
    for (std::size_t f = 0; f < files.size(); ++f) {
        const std::string path = PathOfRecoveryFile(recovery, f);
        // Existence is looked up on this thread before the pool starts; IsExistingPart may throw
        // here.
        result.files.push_back({path, IsExistingPart(path), {}});
    }
    RunAside(messages, watch, [&] {
        OnFewThreads(files.size(), [&](std::size_t f) {
            FileChecked& checked = result.files[f];
            // A file that is not there is checked with no reader and never opened.
            if (!checked.there) {
                checked.check = par2::CheckFile(files[f], recovery.description.sliceSize, nullptr);
                return;
            }
            TFileStream file = TFileStream::OpenForReading(checked.path);
            WatchedReader watched(file, watch);
            checked.check = par2::CheckFile(files[f], recovery.description.sliceSize, &watched);
            file.Close();
        });
    }, eachTurn);
    for (const FileChecked& checked : result.files) {
        // Each file adds its slices that are not good: 10 slices with 7 good add 3.
        result.missingSlices += static_cast<std::uint32_t>(checked.check.goodSlices.size()) - checked.check.GoodCount();
    }
    return result;
}

par2::Md5Digest Md5OfRange(PositionalReader& file, std::uint64_t start, std::uint64_t length) {
    std::vector<std::uint8_t> buffer(kReadPiece);
    par2::Md5 md5;
    for (std::uint64_t at = 0; at < length;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length - at));
        const std::size_t got = file.ReadAt(static_cast<std::int64_t>(start + at), buffer.data(), want);
        md5.Update(buffer.data(), got);
        // A short read ends the sum, so the digest covers only the bytes read.
        if (got < want) break;
        at += got;
    }
    return md5.Finish();
}

par2::RepairOutcome RebuildSlices(const SetRecovery& recovery, const std::vector<std::vector<bool>>& goodSlices,
                                  const std::vector<PositionalReader*>& inputs, par2::RepairSink& sink,
                                  MessagesWhenDue& messages, WorkWatch& watch, const std::function<void()>& eachTurn) {
    par2::RepairOutcome outcome{};
    RunAside(messages, watch, [&] {
        std::vector<std::unique_ptr<WatchedReader>> watchedInputs;
        par2::RepairSources sources;
        for (PositionalReader* input : inputs) {
            // A null input stays null at its index, so sources.inputs keeps the indexes of
            // `inputs`.
            watchedInputs.push_back(input != nullptr ? std::make_unique<WatchedReader>(*input, watch) : nullptr);
            sources.inputs.push_back(watchedInputs.back().get());
        }
        // Only the recovery files that hold a slice are opened.
        std::vector<std::optional<TFileStream>> opened(recovery.files.size());
        std::vector<std::unique_ptr<WatchedReader>> watchedFiles(recovery.files.size());
        for (const par2::RecoverySliceLocation& slice : recovery.slices) {
            // A recovery file holding several slices is opened only once.
            if (opened[slice.source]) continue;
            opened[slice.source].emplace(TFileStream::OpenForReading(recovery.files[slice.source]));
            watchedFiles[slice.source] = std::make_unique<WatchedReader>(*opened[slice.source], watch);
        }
        // One entry per recovery file, null where it holds no slice, so slice.source indexes this
        // list.
        for (const auto& file : watchedFiles) sources.recoveryFiles.push_back(file.get());
        sources.recovery = recovery.slices;
        // The opened files and their readers live in this lambda, so they stay open for the whole
        // repair and close when it returns.
        outcome = par2::Repair(recovery.description, goodSlices, sources, sink, {kRepairWindowBytes, 0});
    }, eachTurn);
    return outcome;
}

}  // namespace skarvel
