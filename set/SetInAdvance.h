// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The set's manifest and index made before a part is written, from a read of the source: a
// split onto several disks puts both whole on each disk before that disk goes, so that a join
// or verify from any of them knows the whole set. The CRC-32 is summed on a thread of its own
// (the checksum's follower), the parts are hashed on others (PartHashers), all reading the
// source at once, so that the disk reads it once.

#include <optional>
#include <string>
#include <vector>

#include "checksum/Digest.h"
#include "frontend/MessageProcessor.h"
#include "frontend/ProgressIndicator.h"
#include "par2/SliceChoice.h"
#include "platform/FileStream.h"
#include "set/SplitRecovery.h"

namespace skarvel {

struct SetInAdvance {
    Digest digest;
    // The index's bytes, as SplitRecovery writes them with the same parts and wish; empty where
    // it writes none (an empty source, too many parts).
    std::string index;
};

// Reads the source's bytes of the parts once, moving the bar from 0 to 100; a stop asked for
// meanwhile raises OperationStopped, a failed read its error.
SetInAdvance ReadSetInAdvance(TFileStream& source, const std::vector<SplitPart>& parts,
                              const std::optional<par2::RecoveryWish>& wish, MessagesWhenDue& messages,
                              ProgressIndicator& bar);

}  // namespace skarvel
