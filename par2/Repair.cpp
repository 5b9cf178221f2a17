// SPDX-License-Identifier: GPL-3.0-or-later
#include "par2/Repair.h"

#include <algorithm>
#include <stdexcept>

#include "base/Errors.h"
#include "par2/InputConstants.h"
#include "par2/LinearCombiner.h"
#include "par2/SliceSolver.h"

namespace skarvel::par2 {
namespace {

// The size of the buffer that Feed reads into, 1 MiB at a time, for every file.
constexpr std::size_t kReadChunk = 1 << 20;

// Feeds [from, to) of a slice that starts at `at` in `file` and has `length` bytes there.
void Feed(LinearCombiner& combiner, std::uint32_t input, PositionalReader& file, std::uint64_t at, std::uint64_t length,
          std::uint64_t from, std::uint64_t to, std::vector<std::uint8_t>& buffer) {
    // Clips the window to the bytes the slice really has in the file. Past that, the slice's
    // padding is zero and adds nothing, so it is never read. When from ≥ end, nothing is read.
    const std::uint64_t end = std::min(to, length);
    for (std::uint64_t offset = from; offset < end;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - offset));
        const std::size_t got = ReadExactlyAt(file, static_cast<std::int64_t>(at + offset), buffer.data(), want);
        // Add receives exactly the bytes read, at their offset within the slice.
        combiner.Add(input, offset, {buffer.data(), got});
        offset += got;
    }
}

}  // namespace

RepairOutcome Repair(const RecoverySet& set, const std::vector<std::vector<bool>>& goodSlices,
                     const RepairSources& sources, RepairSink& sink, RepairLimits limits) {
    if (goodSlices.size() != set.files.size() || sources.inputs.size() != set.files.size())
        throw std::invalid_argument("PAR2: one entry a file");
    const std::vector<std::uint32_t> first = set.FirstSlices();
    const std::uint32_t total = set.SliceCount();
    std::vector<std::uint32_t> missing;
    for (std::size_t f = 0; f < set.files.size(); ++f) {
        if (goodSlices[f].size() != set.files[f].slices.size() ||
            set.files[f].slices.size() != SlicesOf(set.files[f].length, set.sliceSize))
            throw std::invalid_argument("PAR2: one entry a slice");
        for (std::size_t s = 0; s < goodSlices[f].size(); ++s)
            if (!goodSlices[f][s] || sources.inputs[f] == nullptr) missing.push_back(first[f] + static_cast<std::uint32_t>(s));
    }
    RepairOutcome outcome{RepairOutcome::Status::NothingMissing, static_cast<std::uint32_t>(missing.size()),
                          static_cast<std::uint32_t>(sources.recovery.size())};
    // When nothing is missing, the outcome still carries both counts and no reader is touched.
    if (missing.empty()) return outcome;
    std::vector<std::uint32_t> exponents;
    for (const RecoverySliceLocation& r : sources.recovery) exponents.push_back(r.exponent);
    const std::optional<Solution> solution =
        missing.size() <= exponents.size() ? Solve(missing, exponents) : std::nullopt;
    if (!solution) {
        outcome.status = RepairOutcome::Status::TooFewRecoverySlices;
        return outcome;
    }
    const std::size_t m = missing.size();
    std::vector<std::uint32_t> chosen;
    // solution->chosen indexes sources.recovery; chosen[k] is the exponent of the k-th recovery
    // slice used.
    for (std::size_t c : solution->chosen) chosen.push_back(exponents[c]);

    // Both steps hold m windows: the reduced recovery slices and the rebuilt ones.
    const std::uint64_t perWindow = std::max<std::uint64_t>(4, limits.memory / (2 * m)) / 4 * 4;
    const std::uint64_t window = std::min(set.sliceSize, perWindow);
    std::vector<std::uint8_t> buffer(kReadChunk);
    // Every window repeats all the reading. The last window may be shorter than the others.
    for (std::uint64_t from = 0; from < set.sliceSize; from += window) {
        const std::uint64_t to = std::min(set.sliceSize, from + window);
        // Each chosen recovery slice, plus c_i^e × each good slice i: what is left is the sum
        // of the missing slices times their factors.
        LinearCombiner reduce(
            from, to, m,
            [&](std::uint32_t input, std::size_t k) -> std::uint16_t {
                // Inputs below total are good data slices, weighted by their factor for the chosen
                // exponent. Input total + k is the k-th chosen recovery slice, added with factor 1
                // into output k only.
                if (input < total) return RecoveryFactor(input, chosen[k]);
                return input - total == k ? 1 : 0;
            },
            limits.threads);
        for (std::size_t f = 0; f < set.files.size(); ++f) {
            if (sources.inputs[f] == nullptr) continue;
            const InputFile& file = set.files[f];
            for (std::size_t s = 0; s < file.slices.size(); ++s) {
                if (!goodSlices[f][s]) continue;
                // at is the slice's byte offset in its file. The length passed is what the file
                // holds of this slice, which is shorter for a last slice.
                const std::uint64_t at = s * set.sliceSize;
                Feed(reduce, first[f] + static_cast<std::uint32_t>(s), *sources.inputs[f], at,
                     std::min(set.sliceSize, file.length - at), from, to, buffer);
            }
        }
        for (std::size_t k = 0; k < m; ++k) {
            const RecoverySliceLocation& r = sources.recovery[solution->chosen[k]];
            if (r.source >= sources.recoveryFiles.size() || sources.recoveryFiles[r.source] == nullptr)
                throw std::invalid_argument("PAR2: no reader for a recovery file");
            // Recovery data is read from r.dataOffset for a full slice size.
            Feed(reduce, total + static_cast<std::uint32_t>(k), *sources.recoveryFiles[r.source], r.dataOffset,
                 set.sliceSize, from, to, buffer);
        }
        reduce.Finish();

        LinearCombiner rebuild(
            from, to, m, [&](std::uint32_t k, std::size_t j) { return solution->inverse[j][k]; }, limits.threads);
        // Each reduced window is added at offset from, so it lands where it belongs in the rebuild
        // window.
        for (std::size_t k = 0; k < m; ++k) rebuild.Add(static_cast<std::uint32_t>(k), from, reduce.Output(k));
        rebuild.Finish();

        for (std::size_t j = 0; j < m; ++j) {
            // upper_bound finds the first index above missing[j], and one step back gives the last
            // file starting at or before it. With firsts 0, 3, 3 and slice 3 missing, this gives f
            // = 2.
            const std::size_t f = static_cast<std::size_t>(
                std::upper_bound(first.begin(), first.end(), missing[j]) - first.begin() - 1);
            // A file of no slices has the same first slice as the next: take the last such.
            const std::uint64_t sliceStart = std::uint64_t{missing[j] - first[f]} * set.sliceSize;
            const std::uint64_t length = set.files[f].length;
            // Parts of the window beyond the file's end are the last slice's padding and are not
            // written.
            if (sliceStart + from >= length) continue;
            // Writes only up to the file's end. With length 10, slice size 4 and the slice
            // starting at 8, the window [0, 4) gives min(4, 2) − 0 = 2 bytes.
            const std::uint64_t count = std::min(to, length - sliceStart) - from;
            sink.Write(f, sliceStart + from, rebuild.Output(j).first(static_cast<std::size_t>(count)));
        }
    }
    // The status becomes Repaired only after every window has been written to the sink.
    outcome.status = RepairOutcome::Status::Repaired;
    return outcome;
}

}  // namespace skarvel::par2
