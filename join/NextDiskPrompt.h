#pragma once
// The next-disk prompt as the multi-disk join drives it: before each part after the first
// it names the part, offers a folder, and tells where the user found it.

#include <string>

namespace skarvel {

inline constexpr const char* kNextDiskQuestion = "Укажите место размещения файла: ";

// How a showing of the prompt ended, kept by the prompt until the next showing.
enum class PromptResult {
    NoAnswer,      // not answered yet, cancelled, closed, or the part was not in the folder
    PartFound,     // the expected part is in the folder of the folder field
    JoinCancelled, // set by the join after a question ended without the part
};

class NextDiskPrompt {
public:
    virtual ~NextDiskPrompt() = default;
    // Prepares a question for the expected part: its name as the file list's mask, the
    // folder to look in first, and the text shown.
    virtual void Prepare(const std::string& expectedName, const std::string& folder, const std::string& text) = 0;
    // Opens the tray of the CD drive that holds the prompt's folder.
    virtual void EjectTray() = 0;
    // Shows the prompt modally, starting from NoAnswer, and gives the result it closed with.
    virtual PromptResult Ask() = 0;
    // The folder field as the user left it.
    virtual std::string Folder() const = 0;
    virtual void SetResult(PromptResult result) = 0;
};

}  // namespace skarvel
