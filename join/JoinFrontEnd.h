// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a join needs of the front end that runs it, the window or the command line, as small
// interfaces that front end implements.

#include <string>

#include "frontend/NextDiskPrompt.h"
#include "frontend/CommandNotes.h"
#include "frontend/Confirmation.h"
#include "frontend/MessageProcessor.h"
#include "frontend/ProgressIndicator.h"

namespace skarvel {

// The several-disks option as the multi-disk join reads it: the prompt that asks for each next
// disk, and the part total each time the join asks for it.
class SeveralDisks {
public:
    virtual ~SeveralDisks() = default;
    virtual NextDiskPrompt& Prompt() = 0;
    virtual int PartTotal() const = 0;
};

// The options panel as the join reads it: both options once, at the join's start.
class JoinOptions {
public:
    virtual ~JoinOptions() = default;
    virtual bool SeparateFolder() const = 0;
    // Null while the several-disks option is off; a front end without a prompt never turns it
    // on.
    virtual SeveralDisks* SeveralDisksOption() const = 0;
};

// The label beside the progress bar that shows the joined file's size so far.
class SizeIndicator {
public:
    virtual ~SizeIndicator() = default;
    // The joined file has grown; `joinedPath` is where the join writes it. The window shows
    // the path its own rule builds from its fields instead.
    virtual void Refresh(const std::string& joinedPath) = 0;
};

// Progress: the join sets the maximum to the parts it joins (the multi-disk join to the part
// total + 1), and once part k has been copied it sets the position to k + 1, so the positions
// run 2, 3, ... and the last one shows the bar full.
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
    // Asked when the joined file holds an unfinished join of the set: yes goes on after the
    // parts that are whole in it. A front end that does not go on leaves it null, and such a
    // file is one to replace.
    Confirmation* continueJoin = nullptr;
};

}  // namespace skarvel
