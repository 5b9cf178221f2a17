// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes the joined file: creates it and appends, in order, the whole of each part.

#include <string>

#include "join/JoinFrontEnd.h"
#include "join/JoinOutcome.h"
#include "set/PartSet.h"

namespace skarvel {

// Joins the set into `joinedPath`, from its first part on, or from the part just below it
// when that is there and the user says so. With the several-disks option the multi-disk join
// takes over. With the set's manifest the parts' sizes are checked before anything is written
// (one folder) and the joined file's size and CRC-32 at the end. Platform errors leave as
// exceptions, the joined file keeping what was written.
JoinResult Join(const PartSet& set, const std::string& joinedPath, JoinFrontEnd& frontEnd);

}  // namespace skarvel
