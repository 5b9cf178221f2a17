// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recovery of a file joined from parts: while the join's copy run writes each part into
// the joined file, a follower hashes that part's slices from the joined file just behind the
// copy (PartHashers). Once the copy is over, the slices that are not as the recovery files
// record them (a part missing or short, whose range the join kept free; a part damaged) are
// rebuilt from the good ones, read back from the joined file, and the recovery slices, and
// written into the joined file at their places. Each rebuilt part is checked against its MD5
// there before the file is put on the device, and the joined file's CRC-32 is summed anew
// for the manifest's check.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "checksum/Digest.h"
#include "copy/CopyFollower.h"
#include "frontend/MessageProcessor.h"
#include "platform/FileStream.h"
#include "set/PartHashers.h"
#include "set/SetRecovery.h"

namespace skarvel {

class JoinedRecovery final : public CopyFollower {
public:
    struct Outcome {
        enum class Status {
            Whole,         // every slice was as recorded: nothing written
            Rebuilt,       // the parts named were rebuilt into the joined file
            TooFewSlices,  // more slices missing than the recovery files hold: nothing rebuilt
            RebuiltWrong,  // a rebuilt part's MD5 is not the recorded one
        };
        Status status = Status::Whole;
        std::vector<std::string> rebuilt;  // the parts' file names
        std::uint32_t missingSlices = 0;
        std::uint32_t recoverySlices = 0;
        std::string wrongPart;
        // The joined file's CRC-32 and size as rebuilt.
        std::optional<Digest> digest;
        std::int64_t size = 0;
    };

    // `partway` hears the share done of this follower's own work once the copy is over. The
    // recovery and the file must outlive this.
    JoinedRecovery(SetRecovery& recovery, TFileStream& joined,
                   std::function<void(double share)> partway = {});
    JoinedRecovery(const JoinedRecovery&) = delete;
    JoinedRecovery& operator=(const JoinedRecovery&) = delete;

    // Part `file` of the description goes at the joined file's `offset`, and its first `copied`
    // bytes come from its part file now: all of them, fewer for a short part, none for one
    // that is missing. Before its copy starts.
    void PartPlaced(std::size_t file, std::uint64_t offset, std::uint64_t copied);
    // Part `file` is already at the joined file's `offset`, whole as recorded (checked when
    // an earlier join left it there): nothing of it is hashed.
    void PartKept(std::size_t file, std::uint64_t offset);
    // The description's file of part `number`, when it has one.
    std::optional<std::size_t> FileOfPart(int number) const;

    // The slices of the part placed last that are as recorded, once it is hashed.
    std::vector<bool> GoodSlicesOf(std::size_t file, MessagesWhenDue& messages);
    // The slices still not as recorded, of all parts placed so far and of the rest of the set.
    std::uint32_t MissingSlices(MessagesWhenDue& messages);
    // Takes the part's bad slices from another copy of it, where that copy's are as recorded;
    // gives how many are still bad.
    std::uint32_t TakeFromCopy(std::size_t file, const std::string& copyPath, MessagesWhenDue& messages);

    void Copied(const CopyStep& step) override;
    // Waits for the hashes, then rebuilds what is missing or damaged (see Outcome).
    void Finish(std::int64_t total, MessagesWhenDue& messages) override;
    const Outcome& Result() const { return outcome_; }

private:
    struct Placement {
        bool placed = false;
        std::uint64_t offset = 0;
        std::uint64_t copied = 0;
        std::optional<std::size_t> hashed;  // index in the hashers
        std::vector<bool> good;             // once known
        bool known = false;
    };

    void Know(std::size_t file);
    void KnowAll(MessagesWhenDue& messages);
    void Rebuild(MessagesWhenDue& messages);

    SetRecovery& recovery_;
    TFileStream& joined_;
    std::function<void(double)> partway_;
    PartHashers hashers_;
    std::vector<Placement> placements_;
    std::uint64_t toHash_ = 0;
    bool patched_ = false;
    Outcome outcome_;
};

}  // namespace skarvel
