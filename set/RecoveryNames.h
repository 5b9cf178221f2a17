// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a set's recovery files lie: the names its own rules give, never a name found by
// looking for any .par2 in the folder. The base is the first part less its number, and for
// a set from another tool also that less its extension, as `par2 create` is often given it:
// arch.7z.001 gives arch.7z and arch. The index is BASE.par2, a volume BASE.volA+B.par2 with
// decimal A and B and nothing else between.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/MessageProcessor.h"
#include "par2/VolumeNames.h"

namespace skarvel {

// The bases beside a first part, paths in its folder, in the order they are tried.
std::vector<std::string> RecoveryBases(std::string_view firstPart);

// The base that a split of `sourcePath` writes its recovery files under: its first part less
// its number (film.avi gives film.001, and film).
std::string SplitRecoveryBase(std::string_view sourcePath);

// The exponents a volume's file name says it holds, when `fileName` is a volume of the base
// named `baseName` (both file names, no folder).
std::optional<par2::VolumeRange> VolumeOfBase(std::string_view fileName, std::string_view baseName);

struct RecoveryFileNames {
    std::string index;                 // empty when no index is there
    std::vector<std::string> volumes;  // paths, by their first exponent
    bool Any() const { return !index.empty() || !volumes.empty(); }
};

// The recovery files of `base` (a path) that are there: entries that are no folder. A name
// that cannot be looked up counts as absent; what it is is told when it is opened.
RecoveryFileNames FindRecoveryFiles(const std::string& base);

// Removes the recovery files of `base` but `keep` (an absolute path: the file a split reads),
// then makes their removal durable. Raises the create error of one that cannot go: a split
// must not leave an earlier set's recovery files beside its own parts. With `messages`, the
// wait for the folder's flush is on a thread of its own and the messages pass.
void RemoveRecoveryFiles(const std::string& base, const std::string& keep, MessagesWhenDue* messages = nullptr);

}  // namespace skarvel
