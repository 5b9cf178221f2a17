// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/MultiDiskJoin.h"

#include "base/Translation.h"
#include "join/JoinedFile.h"
#include "set/ManifestBeside.h"
#include "set/SetCheck.h"
#include "text/PathComponents.h"

namespace skarvel {
namespace {

// Asks where the expected part lies; gives its path, or nothing when the question was
// cancelled.
std::optional<std::string> AskForPart(NextDiskPrompt& prompt, NextDiskQuestion question) {
    question.text = _(kNextDiskQuestion) + question.expectedName;
    prompt.Prepare(question);
    prompt.EjectDisk();
    if (prompt.Ask() != PromptResult::PartFound) return std::nullopt;
    return JoinFolderAndName(prompt.Folder(), question.expectedName);
}

JoinResult CheckedAgainst(const std::optional<PartSetManifest>& manifest, const JoinedFile::Sum& sum,
                          CommandNotes& notes) {
    if (!manifest || MatchesManifest(*manifest, sum.size, sum.digest, notes)) return {JoinOutcome::Done};
    // Too small a part total leaves the file short, whatever its sum.
    return {sum.size < manifest->size ? JoinOutcome::JoinedFileShort : JoinOutcome::ChecksumMismatch};
}

}  // namespace

JoinResult JoinFromSeveralDisks(const PartSet& set, bool atTheSetsStart, const std::string& joinedPath,
                                JoinFrontEnd& frontEnd, SeveralDisks& severalDisks, SetRecovery* recovery) {
    (void)recovery;
    const SeveralDisks& options = severalDisks;
    NextDiskPrompt& prompt = severalDisks.Prompt();
    const std::string& firstPart = set.FirstPart();
    frontEnd.progress.SetMaximum(options.PartTotal() + 1);
    // Summed whatever the first disk holds: the manifest may be on the last one.
    JoinedFile joined(joinedPath, frontEnd.messages, true);
    const std::string firstFolder = FolderComponent(firstPart);
    const int passes = options.PartTotal();

    std::string current = firstPart;
    std::string lastRead = firstPart;
    for (int k = 1, pass = 0; pass < passes; ++pass) {
        joined.Append(current, [&](double share) { frontEnd.progress.ShowPartway(k + share); });
        lastRead = current;
        ++k;
        frontEnd.progress.SetPosition(k);
        frontEnd.sizeIndicator.Refresh(joinedPath);
        LetMessagesThrough(frontEnd.messages);
        current = NextPart(current);
        if (options.PartTotal() >= k) {
            const std::optional<std::string> next =
                AskForPart(prompt, {FileNameComponent(current), firstFolder, "", lastRead, joinedPath});
            if (!next) {
                // A close of the window while the prompt waits ends the question too.
                StopWhenAsked(frontEnd.messages);
                joined.Close();
                return {JoinOutcome::Cancelled};
            }
            current = *next;
        }
        frontEnd.sizeIndicator.Refresh(joinedPath);
        LetMessagesThrough(frontEnd.messages);
    }
    const JoinedFile::Sum sum = *joined.Close();
    if (!atTheSetsStart) return {JoinOutcome::Done};
    const std::optional<PartSetManifest>& firstManifest = set.Manifest().manifest;
    const std::optional<PartSetManifest> manifest =
        firstManifest ? firstManifest : UsableOrNoted(LookUpManifestBeside(lastRead), frontEnd.notes);
    return CheckedAgainst(manifest, sum, frontEnd.notes);
}

}  // namespace skarvel
