// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recovery files of a split: the index NAME.par2 (the parts' description, no recovery
// data) and, with a wish, the volumes NAME.volA+B.par2 of recovery slices numbered from
// exponent 0, as `par2 create` numbers them, beside the parts. Everything comes from the
// bytes the copy reads: a follower of the split's copy run reads the source with positional
// reads just behind the copy, while its pages are still cached, and on other cores hashes
// each part and adds its slices into the recovery slices. Recovery data larger than memory
// allows is made in passes over windows of the slices: the first during the copy, the later
// ones after it, reading the parts.
//
// The files are written under temporary names of their own before the copy run's last flush,
// which puts them on the device with the parts; they are renamed to their names once the
// parts are on it and before the manifest gets its CRC-32, so that no recovery file ever
// describes a set that is not there.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "copy/CopyFollower.h"
#include "frontend/CommandNotes.h"
#include "frontend/MessageProcessor.h"
#include "frontend/ProgressIndicator.h"
#include "par2/RecoveryEncoder.h"
#include "par2/RecoverySet.h"
#include "par2/SetWriter.h"
#include "par2/SliceChoice.h"
#include "par2/VolumeNames.h"
#include "platform/FileStream.h"
#include "set/PartHashers.h"
#include "set/WorkAside.h"

namespace skarvel {

// Peak memory with recovery stays within 256 MiB: the recovery slices being made get this
// much, beside the encoder's two batches of 32 MiB and their tables (16 MiB at most), the
// hashing threads' buffers and the rest of the program.
inline constexpr std::uint64_t kRecoveryWindowBytes = std::uint64_t{160} << 20;

struct SplitPart {
    std::string path;
    std::uint64_t size = 0;
};

// The slices a split of these parts chooses for the wish (none: the index alone).
par2::SliceChoice SplitSliceChoice(const std::vector<SplitPart>& parts, const std::optional<par2::RecoveryWish>& wish);

// The recovery files a split of these parts writes under `base`, known before a byte is read:
// they depend on the parts' names and sizes alone. Nothing is written when the slices are not
// chosen (an empty source, too many parts).
struct PlannedRecovery {
    struct Volume {
        std::string path;
        std::uint64_t size = 0;
    };
    par2::SliceChoice choice;
    std::uint64_t indexSize = 0;
    std::vector<Volume> volumes;  // by their first exponent

    bool Writes() const { return choice.status == par2::SliceChoice::Status::Chosen; }
};
PlannedRecovery PlanSplitRecovery(const std::vector<SplitPart>& parts, const std::optional<par2::RecoveryWish>& wish,
                                  const std::string& base);

// Where one SplitRecovery puts its files and which of them. A split onto several disks writes
// the index itself, on every disk, and each disk's share of the volumes with a run of its own
// over the source once the parts are written, their disks gone.
struct RecoveryPlacement {
    std::string base;  // the files' names less ".par2"; empty: beside the source (SplitRecoveryBase)
    bool index = true;
    // The volumes of the plan it writes: [firstVolume, endVolume).
    std::size_t firstVolume = 0;
    std::size_t endVolume = SIZE_MAX;
    // Later passes read the source where each part came from, rather than the parts.
    bool laterPassesFromSource = false;
};

class SplitRecovery final : public CopyFollower, public ProgressIndicator {
public:
    // Before the copy: chooses the slices, and reads each part's first 16 KiB from the source,
    // which fix the parts' order in the set and so each slice's constant. Without a wish the
    // index alone is written. `bar` is the split's progress bar; the split moves this instead,
    // which shows the copy's share together with the recovery's.
    // `windowBytes` bounds the recovery slices made at once (a test makes passes with less).
    SplitRecovery(TFileStream& source, std::vector<SplitPart> parts, const std::optional<par2::RecoveryWish>& wish,
                  ProgressIndicator& bar, std::uint64_t windowBytes = kRecoveryWindowBytes, RecoveryPlacement placement = {});
    ~SplitRecovery() override;
    SplitRecovery(const SplitRecovery&) = delete;
    SplitRecovery& operator=(const SplitRecovery&) = delete;

    // Where the index goes: the texts name the recovery files by it.
    const std::string& IndexPath() const { return indexPath_; }

    // The copy run's follower: the source's bytes below the run's position are there.
    void Copied(const CopyStep& step) override;
    // Waits for every part's sums and the first pass, with the messages let through, then
    // makes the later passes and writes the files under temporary names. Followed before the
    // run's last flush, whose device write takes theirs along.
    void Finish(std::int64_t total, MessagesWhenDue& messages) override;

    // Once the parts are on the device: each file on it too and renamed to its name. A
    // failure (a full disk), here or while they were made, removes what was written and is
    // noted; a stop removes it too and raises OperationStopped.
    void PutFilesInPlace(MessageProcessor& messages, CommandNotes& notes);
    // The files this run wrote, removed with the parts of a stopped split.
    void RemoveFiles() noexcept;

    // The bar as the split moves it: the copy's percentage.
    void SetMaximum(int) override {}
    void SetPosition(int position) override;
    void ShowPartway(double position) override;

private:
    struct Planned {
        std::size_t part;          // index in parts_
        std::uint32_t firstSlice;  // in the main packet's order
    };
    class FileInPlace;

    void AddPiece(std::size_t hashed, std::uint64_t offset, std::span<const std::uint8_t> bytes);
    void ShowBar();
    double CopyShare() const;
    // A later pass: the window [from, to) of every recovery slice, from the parts on disk.
    void MakeWindow(par2::RecoveryEncoder& encoder, std::uint64_t from, std::uint64_t to, WorkWatch& watch);
    void MakeFiles(MessagesWhenDue& messages);
    void WriteWindow(std::uint32_t pass, MessagesWhenDue& messages);
    void Abandon(const std::string& reason, CommandNotes& notes);

    TFileStream& source_;
    std::vector<SplitPart> parts_;
    std::vector<std::uint64_t> offsets_;  // of each part in the source
    RecoveryPlacement placement_;
    ProgressIndicator& bar_;
    std::string indexPath_;
    par2::SliceChoice choice_;
    bool writes_ = false;       // false: nothing to protect, or too many parts
    std::string notWritten_;    // why, when the user asked for recovery data
    std::vector<par2::Md5Digest> heads_;  // each non-empty part's first 16 KiB's MD5
    std::vector<Planned> planned_;        // the non-empty parts, as hashed (in the set's order of parts)
    std::vector<std::uint16_t> exponents_;
    std::vector<par2::VolumeRange> volumes_;  // those this run writes
    std::vector<std::string> volumeNames_;
    std::uint64_t window_ = 0;  // of each recovery slice per pass
    std::uint32_t passes_ = 0;

    std::mutex encoderMutex_;
    std::unique_ptr<par2::RecoveryEncoder> encoder_;
    std::optional<PartHashers> hashers_;
    std::vector<par2::InputFile> sums_;

    // The bar: the source's bytes, bytes of later passes read, bytes written, of the work.
    std::uint64_t sourceBytes_ = 0;
    std::atomic<std::uint64_t> laterRead_{0};
    std::uint64_t written_ = 0;
    std::uint64_t work_ = 0;

    std::vector<std::unique_ptr<FileInPlace>> files_;
    std::unique_ptr<par2::CriticalPackets> packets_;
    std::vector<std::unique_ptr<par2::ByteSink>> sinks_;
    std::vector<par2::VolumeWriter> writers_;  // on the packets and sinks above
    std::string failure_;                      // why the files were not made
};

}  // namespace skarvel
