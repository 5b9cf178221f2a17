// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A set's files measured against its recovery files, and what is missing or damaged rebuilt
// from them: for verify and repair, which read the files where they lie, and for the join,
// which reads the parts from the file it joined them into. The heavy reads run aside while
// the messages pass, several files at once where each is hashed on its own.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontend/MessageProcessor.h"
#include "par2/Repair.h"
#include "par2/SliceCheck.h"
#include "platform/PositionalReader.h"
#include "set/SetRecovery.h"
#include "set/WorkAside.h"

namespace skarvel {

// The memory of the slices a repair rebuilds at once: with the two combiners' batches (64 MiB
// each), their tables and the reads beside them the repair stays within 256 MiB (bench/README.md,
// "Recovery files").
inline constexpr std::uint64_t kRepairWindowBytes = std::uint64_t{64} << 20;

// Bytes [start, start + length) of another file, read as a file of their own: a part inside
// the joined file.
class RangeReader final : public PositionalReader {
public:
    RangeReader(PositionalReader& file, std::uint64_t start, std::uint64_t length)
        : file_(file), start_(start), length_(length) {}
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override;
    std::string Name() const override { return file_.Name(); }

private:
    PositionalReader& file_;
    std::uint64_t start_;
    std::uint64_t length_;
};

// Where a file of the description lies: the part's name for a part, else the name it has
// there in the first part's folder (a plain name, as the reader checked).
std::string PathOfRecoveryFile(const SetRecovery& recovery, std::size_t file);

struct FileChecked {
    std::string path;
    bool there = false;
    par2::FileCheck check;  // its slices as recorded; `whole` with its recorded length and MD5
};

struct RecoveryCheck {
    std::vector<FileChecked> files;  // one a file of the description
    std::uint32_t missingSlices = 0;  // not as recorded, over all files
    bool Whole() const;
};

// Checks each file of the description where it lies, a few at once. A part that is not
// there has no good slice; one that cannot be looked up or opened raises the open error.
RecoveryCheck CheckWhereTheyLie(const SetRecovery& recovery, MessagesWhenDue& messages,
                                WorkWatch& watch, const std::function<void()>& eachTurn = {});

// The MD5 of `length` bytes of `file` at `start`, read a piece at a time.
par2::Md5Digest Md5OfRange(PositionalReader& file, std::uint64_t start, std::uint64_t length);

// Rebuilds the slices not good from the good ones (`inputs`: one reader a file, null where
// it is not there) and the recovery files' slices, read aside; the rebuilt bytes go to
// `sink`. The recovery's volumes must have been read.
par2::RepairOutcome RebuildSlices(const SetRecovery& recovery, const std::vector<std::vector<bool>>& goodSlices,
                                  const std::vector<PositionalReader*>& inputs, par2::RepairSink& sink,
                                  MessagesWhenDue& messages, WorkWatch& watch, const std::function<void()>& eachTurn = {});

}  // namespace skarvel
