// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "base/Report.h"
#include "frontend/CommandNotes.h"
#include "frontend/MessageProcessor.h"
#include "frontend/ProgressIndicator.h"

namespace skarvel {

// Checks a set of parts against the manifest beside the first part without writing
// anything: the parts' sizes, then the CRC-32 of the parts read in order. The progress is the
// percentage summed. Done tells the set's name, size, parts and CRC-32; a warning tells the
// first problem (no manifest, one that cannot be used, a missing part, one that does not fit,
// a wrong sum). The recorded name is told as it is: a front end that prints to a terminal
// escapes it. A part picked in the middle of a set is checked from the set's first part, with
// a note that says so.
Report VerifyPartSet(const std::string& picked, ProgressIndicator& progress, MessageProcessor& messages,
                     CommandNotes& notes);

}  // namespace skarvel
