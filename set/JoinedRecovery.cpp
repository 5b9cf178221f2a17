// SPDX-License-Identifier: GPL-3.0-or-later
#include "set/JoinedRecovery.h"

#include <algorithm>
#include <memory>

#include "base/Errors.h"
#include "checksum/Crc32.h"
#include "checksum/FileCrc32.h"
#include "par2/FileHasher.h"
#include "set/PartNames.h"
#include "set/PartSet.h"
#include "set/RecoveryCheck.h"
#include "text/PathComponents.h"

namespace skarvel {
namespace {

// Each read from another copy of a part goes through a buffer of this size (1 MiB), both when its
// slice is summed and when it is copied into the joined file.
constexpr std::size_t kReadPiece = std::size_t{1} << 20;

// The rebuilt bytes of the parts go into the joined file at their places; those of a file
// that is no part of the join are not kept.
class JoinedSink final : public par2::RepairSink {
public:
    // The sink keeps only references: the joined stream and the offsets vector must outlive it,
    // and the offsets hold one entry per file of the description, indexed the same way.
    JoinedSink(TFileStream& joined, const std::vector<std::optional<std::uint64_t>>& offsets)
        : joined_(joined), offsets_(offsets) {}
    // Bytes of a file that has no offset (one not placed in the join) are dropped; the others land
    // at the part's offset plus their offset in the file, so byte 4096 of a part placed at 700 MiB
    // goes to 700 MiB + 4096.
    void Write(std::size_t file, std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        if (!offsets_[file]) return;
        joined_.WriteAt(static_cast<std::int64_t>(*offsets_[file] + offset), bytes.data(), bytes.size());
    }

private:
    TFileStream& joined_;
    const std::vector<std::optional<std::uint64_t>>& offsets_;
};

// The checksums of one slice of `file`, its `length` bytes at `start` padded with zeros.
par2::SliceChecksum SumOfSlice(PositionalReader& file, std::uint64_t start, std::uint64_t length, std::uint64_t sliceSize,
                               std::vector<std::uint8_t>& buffer) {
    // Callers give a length of at most one slice, so the hasher yields at most one slice's
    // checksums.
    par2::FileHasher hasher(sliceSize);
    for (std::uint64_t at = 0; at < length;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length - at));
        const std::size_t got = file.ReadAt(static_cast<std::int64_t>(start + at), buffer.data(), want);
        hasher.Update({buffer.data(), got});
        // A short read means the file ends here; stopping avoids reading the same position again,
        // and the hasher is finished over the bytes got.
        if (got < want) break;
        at += got;
    }
    par2::InputFile sums = hasher.Finish("");
    // With nothing hashed there is no slice, and the default checksum is returned; it is compared
    // against the recorded one like any other.
    return sums.slices.empty() ? par2::SliceChecksum{} : sums.slices.front();
}

}  // namespace

// One placement per file of the description, all unplaced at first; the hashers read the joined
// file in slices of the recorded size.
JoinedRecovery::JoinedRecovery(SetRecovery& recovery, TFileStream& joined,
                               std::function<void(double share)> partway)
    : recovery_(recovery),
      joined_(joined),
      partway_(std::move(partway)),
      hashers_(joined, recovery.description.sliceSize),
      placements_(recovery.description.files.size()) {}

std::optional<std::size_t> JoinedRecovery::FileOfPart(int number) const { return recovery_.FileOfPart(number); }

// Placing a file again drops what was known of it before. The copied count is clipped to the
// recorded length, so a longer part file is never hashed past it. A missing part (nothing copied)
// gets no hasher, so Know later marks every slice of it bad. toHash_ totals the bytes for the
// progress shown in Finish.
void JoinedRecovery::PartPlaced(std::size_t file, std::uint64_t offset, std::uint64_t copied) {
    Placement& placement = placements_.at(file);
    placement = Placement{};
    placement.placed = true;
    placement.offset = offset;
    placement.copied = std::min(copied, recovery_.description.files[file].length);
    if (placement.copied > 0) {
        placement.hashed = hashers_.Add(offset, placement.copied, recovery_.description.files[file].name);
        toHash_ += placement.copied;
    }
}

// A kept part is known at once with every slice good and has no hasher, so GoodSlicesOf and Know
// return without waiting or hashing.
void JoinedRecovery::PartKept(std::size_t file, std::uint64_t offset) {
    Placement& placement = placements_.at(file);
    placement = Placement{};
    placement.placed = true;
    placement.offset = offset;
    placement.copied = recovery_.description.files[file].length;
    placement.good.assign(recovery_.description.files[file].slices.size(), true);
    placement.known = true;
}

// The hashers may only read the joined file up to where the copy has written; this moves that
// limit forward after each copy step.
void JoinedRecovery::Copied(const CopyStep& step) { hashers_.Ready(static_cast<std::uint64_t>(step.targetPosition)); }

// Know runs once per file: a second call returns at once. A placement without a hasher (missing
// part, or a file that is no part) gets every slice marked bad.
void JoinedRecovery::Know(std::size_t file) {
    Placement& placement = placements_[file];
    if (placement.known) return;
    const par2::InputFile& recorded = recovery_.description.files[file];
    placement.good.assign(recorded.slices.size(), false);
    if (placement.hashed) {
        // The joined file holds the bytes hashed and, after a short part's, the zeros of the
        // range kept free: a slice cut there is as recorded only when its rest was zeros.
        const par2::InputFile& sums = hashers_.Sums(*placement.hashed);
        // A part copied whole whose MD5 matches counts as wholly good; otherwise each slice is
        // compared, and slices past those hashed (a short part's tail) stay bad.
        const bool whole = placement.copied == recorded.length && sums.md5 == recorded.md5;
        for (std::size_t s = 0; s < recorded.slices.size(); ++s)
            placement.good[s] = whole || (s < sums.slices.size() && sums.slices[s] == recorded.slices[s]);
    }
    placement.known = true;
}

// The wait goes in turns so that messages keep being handled while this part's hashing ends; only
// then are its good slices worked out.
std::vector<bool> JoinedRecovery::GoodSlicesOf(std::size_t file, MessagesWhenDue& messages) {
    Placement& placement = placements_.at(file);
    if (placement.hashed) {
        messages.WaitUntil([&](std::chrono::milliseconds turn) { return hashers_.PartDoneWithin(*placement.hashed, turn); });
    }
    Know(file);
    return placement.good;
}

// Only files placed so far are counted; each waits for its own hashing through GoodSlicesOf.
std::uint32_t JoinedRecovery::MissingSlices(MessagesWhenDue& messages) {
    std::uint32_t missing = 0;
    for (std::size_t f = 0; f < placements_.size(); ++f) {
        if (!placements_[f].placed) continue;
        const std::vector<bool> good = GoodSlicesOf(f, messages);
        missing += static_cast<std::uint32_t>(std::count(good.begin(), good.end(), false));
    }
    return missing;
}

// The copy's bad slices are summed first and only copied over when they match the record. With a
// slice size of 1 MiB and a recorded length of 2.5 MiB, slice 2 starts at 2 MiB and is 0.5 MiB
// long. Setting patched_ makes Finish flush and re-sum the joined file even when nothing is left
// to rebuild.
std::uint32_t JoinedRecovery::TakeFromCopy(std::size_t file, const std::string& copyPath, MessagesWhenDue& messages) {
    std::vector<bool> good = GoodSlicesOf(file, messages);
    Placement& placement = placements_[file];
    const par2::InputFile& recorded = recovery_.description.files[file];
    const std::uint64_t sliceSize = recovery_.description.sliceSize;
    WorkWatch watch;
    RunAside(messages, watch, [&] {
        TFileStream opened = TFileStream::OpenForReading(copyPath);
        WatchedReader copy(opened, watch);
        std::vector<std::uint8_t> buffer(kReadPiece);
        for (std::size_t s = 0; s < good.size(); ++s) {
            if (good[s]) continue;
            const std::uint64_t start = s * sliceSize;
            const std::uint64_t length = std::min(sliceSize, recorded.length - start);
            // A slice that is bad in the copy too is skipped, so it never overwrites the joined
            // file.
            if (SumOfSlice(copy, start, length, sliceSize, buffer) != recorded.slices[s]) continue;
            for (std::uint64_t at = 0; at < length;) {
                const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length - at));
                const std::size_t got = ReadExactlyAt(copy, static_cast<std::int64_t>(start + at), buffer.data(), want);
                joined_.WriteAt(static_cast<std::int64_t>(placement.offset + start + at), buffer.data(), got);
                at += got;
            }
            good[s] = true;
            patched_ = true;
        }
        opened.Close();
    });
    // Know has already marked this file known, so the updated flags stored here are the ones that
    // Rebuild later reads.
    placement.good = good;
    return static_cast<std::uint32_t>(std::count(good.begin(), good.end(), false));
}

void JoinedRecovery::Finish(std::int64_t total, MessagesWhenDue& messages) {
    // The hashers may read up to the larger of the copy's total and the stream's position; their
    // progress fills the first half of the bar before the rebuild starts.
    hashers_.Ready(static_cast<std::uint64_t>(std::max<std::int64_t>(total, joined_.Position())));
    messages.WaitUntil([&](std::chrono::milliseconds turn) {
        if (partway_ && toHash_ > 0) partway_(0.5 * static_cast<double>(hashers_.Hashed()) / static_cast<double>(toHash_));
        return hashers_.DoneWithin(turn);
    });
    Rebuild(messages);
}

// Placed files and part files are judged from the join. A part file that was never placed has no
// hasher, so all its slices count as bad. Each other file is checked at its own path off the
// message loop; one that is not there keeps every slice bad.
void JoinedRecovery::KnowAll(MessagesWhenDue& messages) {
    const auto& files = recovery_.description.files;
    // A file that is no part of the join is checked where it lies, as verify checks it.
    std::vector<std::size_t> elsewhere;
    for (std::size_t f = 0; f < files.size(); ++f) {
        if (placements_[f].placed || recovery_.partNumbers[f]) {
            Know(f);
        } else {
            elsewhere.push_back(f);
        }
    }
    if (elsewhere.empty()) return;
    WorkWatch watch;
    RunAside(messages, watch, [&] {
        for (std::size_t f : elsewhere) {
            Placement& placement = placements_[f];
            const std::string path = PathOfRecoveryFile(recovery_, f);
            placement.good.assign(files[f].slices.size(), false);
            placement.known = true;
            if (!IsExistingPart(path)) continue;
            TFileStream file = TFileStream::OpenForReading(path);
            WatchedReader watched(file, watch);
            placement.good = par2::CheckFile(files[f], recovery_.description.sliceSize, &watched).goodSlices;
            file.Close();
        }
    });
}

void JoinedRecovery::Rebuild(MessagesWhenDue& messages) {
    KnowAll(messages);
    const auto& files = recovery_.description.files;
    std::vector<std::vector<bool>> good;
    std::uint32_t missing = 0;
    // missing totals the bad slices of every file, including those that are no part of the join.
    for (const Placement& placement : placements_) {
        good.push_back(placement.good);
        missing += static_cast<std::uint32_t>(std::count(placement.good.begin(), placement.good.end(), false));
    }
    outcome_ = Outcome{};
    outcome_.missingSlices = missing;
    // Only what the joined file lacks needs rebuilding: a part the join did not reach, or a
    // file that is no part, may be missing while every part joined is whole.
    std::uint32_t lacking = 0;
    for (std::size_t f = 0; f < placements_.size(); ++f)
        if (placements_[f].placed) lacking += static_cast<std::uint32_t>(std::count(good[f].begin(), good[f].end(), false));
    // Example: a file outside the join with 3 bad slices, while every placed part is whole, gives
    // lacking 0, so nothing is rebuilt and the status stays Whole.
    if (lacking == 0) missing = 0;
    const std::uint64_t sliceSize = recovery_.description.sliceSize;
    // The bar through the steps after the copy: each step's share, by the bytes it reads.
    const auto turn = [this](const WorkWatch& watch, double from, double share, std::uint64_t expected) {
        return [this, &watch, from, share, expected] {
            if (partway_ && expected > 0)
                partway_(from + share * std::min(1.0, static_cast<double>(watch.BytesRead()) / static_cast<double>(expected)));
        };
    };
    if (missing > 0) {
        WorkWatch volumes;
        ReadVolumes(recovery_, messages, &volumes);
        outcome_.recoverySlices = recovery_.RecoverySlices();
        // Rebuilding is given up before any input is opened when the recovery files cannot cover
        // the bad slices.
        if (missing > outcome_.recoverySlices) {
            outcome_.status = Outcome::Status::TooFewSlices;
            return;
        }
        std::vector<std::optional<std::uint64_t>> offsets(files.size());
        std::vector<std::unique_ptr<PositionalReader>> readers;
        std::vector<std::optional<TFileStream>> elsewhere(files.size());
        std::vector<PositionalReader*> inputs;
        // Placed files are read from their window of the joined file, and files outside the join
        // that have some good slice are read from their own path. Any other file (including an
        // unplaced part) has no input, so all its slices count as missing.
        for (std::size_t f = 0; f < files.size(); ++f) {
            const Placement& placement = placements_[f];
            PositionalReader* input = nullptr;
            if (placement.placed) {
                offsets[f] = placement.offset;
                readers.push_back(std::make_unique<RangeReader>(joined_, placement.offset, files[f].length));
                input = readers.back().get();
            } else if (!recovery_.partNumbers[f] && std::count(placement.good.begin(), placement.good.end(), true) > 0) {
                elsewhere[f].emplace(TFileStream::OpenForReading(PathOfRecoveryFile(recovery_, f)));
                input = &*elsewhere[f];
            }
            inputs.push_back(input);
            if (input == nullptr) std::fill(good[f].begin(), good[f].end(), false);
        }
        missing = 0;
        // The count is taken again, because files without an input have just had all their slices
        // marked missing.
        for (const auto& slices : good) missing += static_cast<std::uint32_t>(std::count(slices.begin(), slices.end(), false));
        outcome_.missingSlices = missing;
        JoinedSink sink(joined_, offsets);
        // The expected reads used for the bar are the part bytes plus one slice for each missing
        // slice; this step fills the bar from 0.5 to 0.9.
        const std::uint64_t reads = recovery_.PartBytes() + std::uint64_t{missing} * sliceSize;
        WorkWatch repairing;
        const par2::RepairOutcome repaired =
            RebuildSlices(recovery_, good, inputs, sink, messages, repairing, turn(repairing, 0.5, 0.4, reads));
        // The repair itself can still find too few recovery slices, after the estimate above
        // passed.
        if (repaired.status == par2::RepairOutcome::Status::TooFewRecoverySlices) {
            outcome_.status = Outcome::Status::TooFewSlices;
            return;
        }
        // Each rebuilt part as a whole, where it now lies in the joined file.
        std::vector<std::size_t> rebuilt;
        // Only placed parts that had some missing slice are checked, each by the MD5 of its range
        // in the joined file.
        for (std::size_t f : recovery_.PartFiles())
            if (placements_[f].placed && std::count(good[f].begin(), good[f].end(), false) > 0) rebuilt.push_back(f);
        std::vector<bool> right(rebuilt.size(), false);
        WorkWatch checking;
        RunAside(messages, checking, [&] {
            for (std::size_t i = 0; i < rebuilt.size(); ++i) {
                WatchedReader watched(joined_, checking);
                right[i] = Md5OfRange(watched, placements_[rebuilt[i]].offset, files[rebuilt[i]].length) ==
                           files[rebuilt[i]].md5;
            }
        });
        // The first part found wrong ends the rebuild with RebuiltWrong; the names listed before
        // it were found right.
        for (std::size_t i = 0; i < rebuilt.size(); ++i) {
            const std::string name = FileNameComponent(PartName(recovery_.firstPart, *recovery_.partNumbers[rebuilt[i]]));
            if (!right[i]) {
                outcome_.status = Outcome::Status::RebuiltWrong;
                outcome_.wrongPart = name;
                return;
            }
            outcome_.rebuilt.push_back(name);
        }
        outcome_.status = Outcome::Status::Rebuilt;
    } else if (!patched_) {
        return;
    }
    // What was written after the copy goes to the device too, and the file's sum is taken anew.
    WorkWatch summing;
    // The flush, the size and the CRC over the whole file come last, filling the bar from 0.9 to
    // 1.
    RunAside(messages, summing, [&] {
        joined_.FlushToDevice();
        outcome_.size = joined_.Size();
        WatchedReader watched(joined_, summing);
        outcome_.digest = Crc32Digest(Crc32OfFile(watched, {0, outcome_.size}, kCrc32OfNothing));
    }, turn(summing, 0.9, 0.1, recovery_.PartBytes()));
}

}  // namespace skarvel
