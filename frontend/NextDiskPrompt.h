// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The next-disk prompt as the multi-disk join and split drive it: before each part after the
// first it names the part, offers a folder, and tells where the user found it, or for the
// split where the next files go.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace skarvel {

// How a showing of the prompt ended, kept by the prompt until the next showing. One that
// ends without the part ends the join as cancelled.
enum class PromptResult {
    NoAnswer,     // not answered yet, cancelled, closed, or the part was not in the folder
    PartFound,    // the expected part is in the folder of the folder field; for a split, it has room
    GoOnWithout,  // the join goes on without the part: its recovery files rebuild it
};

// What a split needs of the next disk: room for its next files.
struct PlaceWanted {
    std::int64_t bytes = 0;        // at least this much: the next part or volume and the set's files
    std::int64_t largestFile = 0;  // FAT holds no file above 4 GiB - 1
    // The files' names: copies of them there from before are replaced, and their room counts.
    std::vector<std::string> fileNames;
    std::vector<std::int64_t> fileSizes;  // of each of them, in that order
    // The split's source: an earlier set of its name there goes, and its room counts too.
    std::string sourcePath;
    // The folders this split has written parts to: none of them is the next disk's.
    std::vector<std::string> foldersWritten;
};

struct NextDiskQuestion {
    std::string expectedName;  // the part's file name: the mask of the prompt's file list
    std::string folder;        // where to look first: the first part's folder
    std::string text;          // what the prompt says
    std::string lastPartPath;  // the part just read or written: its disk may go, and its folder path on the next disk
    std::string joinedPath;    // the file being written, or the split's source: its disk stays
    // The set's recovery files can rebuild the part: the prompt offers to go on without it.
    bool canGoOnWithout = false;
    // A split asks for a place for its files instead of a part.
    std::optional<PlaceWanted> place = std::nullopt;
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
