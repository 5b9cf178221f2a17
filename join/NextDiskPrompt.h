// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The next-disk prompt as the multi-disk join drives it: before each part after the first
// it names the part, offers a folder, and tells where the user found it.

#include <string>

namespace skarvel {

// How a showing of the prompt ended, kept by the prompt until the next showing. One that
// ends without the part ends the join as cancelled.
enum class PromptResult {
    NoAnswer,     // not answered yet, cancelled, closed, or the part was not in the folder
    PartFound,    // the expected part is in the folder of the folder field
    GoOnWithout,  // the join goes on without the part: its recovery files rebuild it
};

struct NextDiskQuestion {
    std::string expectedName;  // the part's file name: the mask of the prompt's file list
    std::string folder;        // where to look first: the first part's folder
    std::string text;          // what the prompt says
    std::string lastPartPath;  // the part just read: its disk may go, and its folder path on the next disk
    std::string joinedPath;    // the file being written, whose disk stays
    // The set's recovery files can rebuild the part: the prompt offers to go on without it.
    bool canGoOnWithout = false;
};

class NextDiskPrompt {
public:
    virtual ~NextDiskPrompt() = default;
    virtual void Prepare(const NextDiskQuestion& question) = 0;
    // Opens the CD drive's tray, or removes a removable drive safely, before the question.
    virtual void EjectDisk() = 0;
    // Shows the prompt modally, starting from NoAnswer, and gives the result it closed with.
    virtual PromptResult Ask() = 0;
    // The folder field as the user left it.
    virtual std::string Folder() const = 0;
};

}  // namespace skarvel
