// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rebuilds the input slices that are missing or damaged from the good ones and recovery
// slices. Each chosen recovery slice, less what the good input slices gave it, is a sum of
// the missing slices only; the inverse of that system gives them back. Done in windows of
// the slice so that memory stays within a bound, with every good slice and recovery slice
// read once over all the windows. The rebuilt bytes go to a sink; the caller writes the
// file and checks its MD5.

#include <cstdint>
#include <span>
#include <vector>

#include "par2/RecoverySet.h"
#include "par2/SetReader.h"
#include "platform/PositionalReader.h"

namespace skarvel::par2 {

class RepairSink {
public:
    virtual ~RepairSink() = default;
    // Rebuilt bytes of file `file` (its index in the set's files) at `offset`; nothing past
    // the file's recorded length.
    virtual void Write(std::size_t file, std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
};

struct RepairSources {
    // One for each file of the set, null where the file is not there; good slices are read
    // at their own places.
    std::vector<PositionalReader*> inputs;
    // Indexed by RecoverySliceLocation::source.
    std::vector<PositionalReader*> recoveryFiles;
    std::vector<RecoverySliceLocation> recovery;
};

struct RepairOutcome {
    enum class Status { Repaired, NothingMissing, TooFewRecoverySlices };
    Status status;
    std::uint32_t missingSlices = 0;
    std::uint32_t recoverySlices = 0;  // usable recovery slices at hand
};

struct RepairLimits {
    std::uint64_t memory = 256 * 1024 * 1024;  // for the slices being rebuilt
    unsigned threads = 0;                      // 0: one a core
};

// `goodSlices[f][s]`: whether slice s of file f is as recorded (CheckFile).
RepairOutcome Repair(const RecoverySet& set, const std::vector<std::vector<bool>>& goodSlices,
                     const RepairSources& sources, RepairSink& sink, RepairLimits limits = {});

}  // namespace skarvel::par2
