// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recovery files beside a set and what they say of it, looked up once by a command: the
// PAR2 description of the parts (their lengths, MD5s and slices' checksums), which of its
// files is which part, and the recovery slices the volumes hold. The files come from outside
// and are read by par2/SetReader, which checks every number; a name in them is only ever
// compared with the names the set's own rules give, never used to open or write a file
// that those rules do not name.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontend/MessageProcessor.h"
#include "par2/RecoverySet.h"
#include "par2/SetReader.h"
#include "set/WorkAside.h"

namespace skarvel {

struct SetRecovery {
    // The set's first part as the description gives it, named by the rules of the part the
    // files were looked up from: the lowest part it describes, which may be gone.
    std::string firstPart;
    std::string base;   // the path the files are named after
    std::string index;  // BASE.par2, which the texts name the files by, whether it is there or not
    std::vector<std::string> files;  // the recovery files known: the index when it is there, the volumes
    par2::RecoverySet description;   // its files in the main packet's order
    // One a file of the description: the number of the part it is, or none for a file that
    // is no part of the set from its first part on (read where it lies, never rebuilt).
    std::vector<std::optional<int>> partNumbers;
    // The recovery slices found, `source` indexing `files`; only once the volumes are read.
    std::vector<par2::RecoverySliceLocation> slices;
    bool volumesRead = false;
    // What the volumes' names say they hold, until they are read.
    std::uint32_t namedSlices = 0;

    // The recovery slices at hand: found, or as the names promise before the volumes are read.
    std::uint32_t RecoverySlices() const;
    // The description's files that are parts, in the parts' order.
    std::vector<std::size_t> PartFiles() const;
    // The description's file that is the part of that number, if any.
    std::optional<std::size_t> FileOfPart(int number) const;
    // The bytes of the parts together: the joined file's size.
    std::uint64_t PartBytes() const;
};

struct RecoveryLookUp {
    std::optional<SetRecovery> recovery;
    // The note of recovery files beside the set that cannot be used, and why; empty else.
    std::string unusable;
};

enum class VolumeReading {
    ByName,  // the index only, the volumes counted by their names; they are read when needed
    Whole,   // every volume read, so that its recovery slices are located and checked
};

// Looks for the recovery files by the bases of a part of the set (RecoveryNames.h), reading
// them aside while the messages pass; the first base whose files describe this set's parts,
// numbered on from the lowest without a gap and this part among them, is taken. A volume is read in the
// ByName way too where no index describes the set. Files that cannot be read or describe
// other files are noted in `unusable`.
RecoveryLookUp LookUpRecovery(const std::string& partOfSet, VolumeReading volumes, MessagesWhenDue& messages,
                              WorkWatch* watch = nullptr);

// Reads the volumes of a recovery looked up by name (aside, as above): its recovery slices
// are then those found, each checked by its MD5. A volume that cannot be read counts none.
void ReadVolumes(SetRecovery& recovery, MessagesWhenDue& messages, WorkWatch* watch = nullptr);

// The first part of the set the description gives, named as `partOfSet`, and the part
// number of each of its files; nothing when it names no part of that name, not `partOfSet`,
// or leaves a gap among them.
struct DescribedParts {
    std::string firstPart;
    std::vector<std::optional<int>> numbers;
};
std::optional<DescribedParts> PartsDescribed(const par2::RecoverySet& description, const std::string& partOfSet);

}  // namespace skarvel
