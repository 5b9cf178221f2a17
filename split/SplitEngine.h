// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Cuts one file into part files of a given size, next to it, named .001, .002, ...

#include <cstdint>
#include <optional>
#include <string>

#include "frontend/CommandNotes.h"
#include "frontend/Confirmation.h"
#include "frontend/MessageProcessor.h"
#include "frontend/ProgressIndicator.h"
#include "split/SplitOutcome.h"

namespace skarvel {

// The most parts a split writes: the part counter has 16 bits.
inline constexpr std::int64_t kMostParts = 65535;

// How many parts a split of `sourceSize` bytes writes: the whole parts plus one for the rest,
// which is empty when `partSize` divides the size. Nothing when the size is not above 0 or
// the count would exceed kMostParts.
std::optional<std::int64_t> SplitPartCount(std::int64_t sourceSize, std::int64_t partSize);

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

// Writes parts of `partSize` bytes, the last one with the rest, which is empty when the size
// divides the file exactly, then the manifest name.crc beside them (name, size and CRC-32 of
// the source), unless it is left out. A manifest of that name from before goes before the
// first part is written, also when the new one is left out, so that none ever describes
// parts it was not written for. The parts of an earlier split after the new last part go
// once the new parts are written, so that no tool joins them. Platform errors leave as
// exceptions, the parts written
// before staying on disk; a stop asked for through the messages removes every part of this
// run.
// With `partCount`, exactly that many parts are written, every one but the last of at most
// `partSize` bytes and the last with the rest (a layout of PartSizeForCount).
SplitOutcome Split(const std::string& sourcePath, std::int64_t partSize, SplitFrontEnd& frontEnd,
                   Manifest manifest = Manifest::Write, std::optional<std::int64_t> partCount = std::nullopt);

}  // namespace skarvel
