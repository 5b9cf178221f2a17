// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a join needs of the front end that runs it, the window or the command line, as small
// interfaces that front end implements.

#include <string>

#include "join/NextDiskPrompt.h"
#include "frontend/CommandNotes.h"
#include "frontend/Confirmation.h"
#include "frontend/MessageProcessor.h"
#include "frontend/ProgressIndicator.h"

namespace skarvel {

// The options panel as the join reads it: both options once, at the join's start; the part
// total each time the multi-disk join asks for it.
class JoinOptions {
public:
    virtual ~JoinOptions() = default;
    virtual bool SeparateFolder() const = 0;
    // The several-disks option: the prompt that asks for each next disk while the option is
    // on, null while it is off. A front end without a prompt never turns it on.
    virtual NextDiskPrompt* SeveralDisksPrompt() const = 0;
    virtual int PartTotal() const = 0;
};

// The label beside the progress bar that shows the joined file's size so far.
class SizeIndicator {
public:
    virtual ~SizeIndicator() = default;
    // The joined file has grown; `joinedPath` is where the join writes it. The window shows
    // the path its own rule builds from its fields instead.
    virtual void Refresh(const std::string& joinedPath) = 0;
};

// Progress: once part k has been copied the join sets the position to k + 1, so the
// positions run 2, 3, ... against the maximum the caller set (the files its listing counted);
// the multi-disk join sets the maximum itself, to the part total + 1, and ends at it.
struct JoinFrontEnd {
    const JoinOptions& options;
    ProgressIndicator& progress;
    SizeIndicator& sizeIndicator;
    MessageProcessor& messages;
    // Asked before an existing joined file is replaced.
    Confirmation& replaceJoined;
    CommandNotes& notes;
    // Asked before a join goes on without the check of a manifest that is there but cannot
    // be used.
    Confirmation& joinUnchecked;
    // Asked when the part numbered just below the picked one is there: yes starts the join
    // from that part, no from the picked one. A front end that cannot ask leaves it null, and
    // such a join is refused before anything is written.
    Confirmation* startFromPartBelow = nullptr;
};

}  // namespace skarvel
