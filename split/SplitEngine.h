// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Cuts one file into part files of a given size, next to it, named .001, .002, ...

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "frontend/CommandNotes.h"
#include "frontend/Confirmation.h"
#include "frontend/MessageProcessor.h"
#include "frontend/ProgressIndicator.h"
#include "par2/SliceChoice.h"
#include "split/PartSize.h"
#include "split/SplitOutcome.h"

namespace skarvel {

// The most parts a split writes: the part counter has 16 bits.
inline constexpr std::int64_t kMostParts = 65535;

// How many parts a split of `sourceSize` bytes writes: the whole parts plus one for the rest,
// which is empty when `partSize` divides the size. Nothing when the size is not above 0 or
// the count would exceed kMostParts.
std::optional<std::int64_t> SplitPartCount(std::int64_t sourceSize, std::int64_t partSize);

// How the parts of one split lie: every part but the last of `partSize` bytes, the last with
// the rest.
struct PartLayout {
    std::int64_t sourceSize = 0;
    std::int64_t partSize = 0;
    std::int64_t partCount = 0;

    // The bytes of part k, from 1; the parts after the source's end are empty.
    std::int64_t SizeOfPart(std::int64_t k) const {
        const std::int64_t rest = std::max<std::int64_t>(sourceSize - (k - 1) * partSize, 0);
        return k == partCount ? rest : std::min(partSize, rest);
    }
};

// The layout of a split of `sourceSize` bytes as asked for; nothing when it cannot be done
// (a size not above 0, more parts than kMostParts).
std::optional<PartLayout> LayoutOf(const PartSizing& sizing, std::int64_t sourceSize);

// What a split needs of the front end that runs it. The progress goes to 0 first, then to
// the percentage read after each part, against a maximum of 100.
struct SplitFrontEnd {
    ProgressIndicator& progress;
    MessageProcessor& messages;
    // Asked once before parts of the source's name are written over, or those of an earlier
    // split after the new last part removed.
    Confirmation& replaceParts;
    CommandNotes& notes;
};

enum class Manifest { Write, LeaveOut };

// Whether the sizing can describe a split at all, before the source is looked at: a size
// above 0, a count of at least one part.
bool IsPlausible(const PartSizing& sizing);

// Writes parts of the size asked for, the last one with the rest, which is empty when the
// size divides the file exactly, or exactly the number of parts asked for (PartSizeForCount's
// layout); then the manifest name.crc beside them (name, size and CRC-32 of the source) and
// the recovery files (set/SplitRecovery.h): the index name.par2, and with `recovery` the
// volumes too, unless the manifest is left out, which leaves out both. A manifest or
// recovery files of that name from before go before the first part is written, also when the
// new ones are left out, so that none ever describes parts it was not written for. The parts
// of an earlier split after the new last part go once the new parts are written, so that no
// tool joins them. Platform errors leave as exceptions, the parts written before staying on
// disk; a stop asked for through the messages removes every part of this run and every file
// it wrote beside them.
//
// The parts go to `partsFolder` when one is given, else beside the source. Before the first
// byte the disk's room is checked against the parts and the set's files (SplitOutcome::NoRoom),
// and on FAT no part is larger than its largest file. FillDisk makes the parts as large as the
// disk allows.
SplitResult Split(const std::string& sourcePath, const PartSizing& sizing, SplitFrontEnd& frontEnd,
                  Manifest manifest = Manifest::Write, const std::optional<par2::RecoveryWish>& recovery = std::nullopt,
                  const std::string& partsFolder = {});

}  // namespace skarvel
