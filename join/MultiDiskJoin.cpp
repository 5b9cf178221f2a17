#include "join/MultiDiskJoin.h"

#include <optional>

#include "join/AppendPart.h"
#include "parts/PartNames.h"
#include "parts/PathComponents.h"

namespace skarvel {
namespace {

// Asks where the expected part lies; gives its path, or nothing when the question was
// cancelled.
std::optional<std::string> AskForPart(NextDiskPrompt& prompt, const std::string& expectedName,
                                      const std::string& firstFolder) {
    prompt.Prepare(expectedName, firstFolder, kNextDiskQuestion + expectedName);
    prompt.EjectTray();
    if (prompt.Ask() != PromptResult::PartFound) return std::nullopt;
    return JoinFolderAndName(prompt.Folder(), expectedName);
}

}  // namespace

JoinOutcome JoinFromSeveralDisks(const std::string& firstPart, const std::string& joinedPath,
                                 JoinFrontEnd& frontEnd, NextDiskPrompt& prompt) {
    const JoinOptions& options = frontEnd.options;
    frontEnd.progress.SetMaximum(options.PartTotal() + 1);
    TFileStream joined = TFileStream::Create(joinedPath);
    const CopyPacing pacing{&frontEnd.messages};
    const std::string firstFolder = FolderComponent(firstPart);
    const int passes = options.PartTotal();

    std::string current = firstPart;
    for (int k = 1, pass = 0; pass < passes; ++pass) {
        AppendWholePart(current, joined, pacing);
        ++k;
        frontEnd.progress.SetPosition(k);
        frontEnd.sizeIndicator.Refresh(joinedPath);
        LetMessagesThrough(frontEnd.messages);
        current = PartName(current, k);
        if (options.PartTotal() >= k) {
            const std::optional<std::string> next = AskForPart(prompt, FileNameComponent(current), firstFolder);
            if (!next) {
                // A close of the window while the prompt waits ends the question too.
                StopWhenAsked(frontEnd.messages);
                prompt.SetResult(PromptResult::JoinCancelled);
                joined.Close();
                return JoinOutcome::Cancelled;
            }
            current = *next;
        }
        frontEnd.sizeIndicator.Refresh(joinedPath);
        LetMessagesThrough(frontEnd.messages);
    }
    joined.Close();
    return JoinOutcome::Done;
}

}  // namespace skarvel
