#pragma once
// What the join engines need of the window, as small interfaces the window implements; the
// command line implements them too.

#include <string>

#include "platform/MessageProcessor.h"
#include "platform/ProgressIndicator.h"

namespace skarvel {

// The options panel as the join reads it: the two options once at the join's start, the
// part total each time the multi-disk join asks for it.
class JoinOptions {
public:
    virtual ~JoinOptions() = default;
    virtual bool SeparateFolder() const = 0;
    virtual bool SeveralDisks() const = 0;
    virtual int PartTotal() const = 0;
};

// The label beside the progress bar that shows the joined file's size so far.
class SizeIndicator {
public:
    virtual ~SizeIndicator() = default;
    virtual void Refresh() = 0;
};

// The prompt's result: no answer yet, cancelled or not found; the part is in the folder
// given; the join was cancelled (set by the join after a question ended without an answer).
inline constexpr int kPromptNoAnswer = 0;
inline constexpr int kPromptPartFound = 1;
inline constexpr int kPromptJoinCancelled = 2;

// The next-disk prompt, as the multi-disk join drives it.
class NextDiskPrompt {
public:
    virtual ~NextDiskPrompt() = default;
    // Prepares a question for the expected part: its name as the file list's mask, the
    // folder to look in first, and the text shown.
    virtual void Prepare(const std::string& expectedName, const std::string& folder, const std::string& text) = 0;
    // Opens the tray of the CD drive that holds the prompt's folder.
    virtual void EjectTray() = 0;
    // Shows the prompt modally with the result 0 and gives the result it closed with.
    virtual int Ask() = 0;
    // The folder field as the user left it.
    virtual std::string Folder() const = 0;
    virtual void SetResult(int result) = 0;
};

struct JoinWindow {
    const JoinOptions& options;
    ProgressIndicator& progress;
    SizeIndicator& sizeIndicator;
    MessageProcessor& messages;
    NextDiskPrompt* prompt;  // only the multi-disk join needs it
};

}  // namespace skarvel
