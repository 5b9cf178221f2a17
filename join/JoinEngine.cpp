// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/JoinEngine.h"

#include <sys/stat.h>

#include "base/Errors.h"
#include "join/JoinedFile.h"
#include "join/MultiDiskJoin.h"
#include "join/PartSet.h"
#include "parts/PartNames.h"
#include "parts/PathComponents.h"
#include "platform/FileIdentity.h"
#include "platform/FileStream.h"
#include "platform/SystemCalls.h"

namespace skarvel {
namespace {

// Joins the parts from the first on: `partCount` of them when the manifest has counted the
// set, else as long as the next one exists.
JoinResult JoinFromOneFolder(const std::string& firstPart, const std::string& joinedPath, JoinFrontEnd& frontEnd,
                             const std::optional<PartSetManifest>& manifest, std::optional<int> partCount) {
    JoinedFile joined(joinedPath, frontEnd.messages, manifest.has_value());
    std::string current = firstPart;
    for (int k = 1; partCount ? k <= *partCount : IsExistingPart(current);) {
        joined.Append(current, [&](double share) { frontEnd.progress.ShowPartway(k + share); });
        ++k;
        current = NextPart(current);
        frontEnd.progress.SetPosition(k);
        frontEnd.sizeIndicator.Refresh(joinedPath);
        LetMessagesThrough(frontEnd.messages);
    }
    const std::optional<JoinedFile::Sum> sum = joined.Close();
    if (manifest && !MatchesManifest(*manifest, sum->size, sum->crc, frontEnd.notes)) {
        return {JoinOutcome::ChecksumMismatch};
    }
    return {JoinOutcome::Done};
}

// Whether a file of that name is there to be replaced; a name that leads nowhere yet is not.
bool JoinedFileExists(const std::string& joinedPath) {
    struct stat status {};
    return Sys().Stat(joinedPath.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

}  // namespace

std::string InTargetFolder(const std::string& targetFolder, const std::string& path) {
    return targetFolder + FileNameComponent(path);
}

JoinResult Join(const std::string& pickedPart, const std::string& joinedPath, const std::string& targetFolder,
                JoinFrontEnd& frontEnd, const std::optional<PartSetManifest>& manifest) {
    const bool separateFolder = frontEnd.options.SeparateFolder();
    NextDiskPrompt* const severalDisks = frontEnd.options.SeveralDisksPrompt();
    const std::string joined = separateFolder ? InTargetFolder(targetFolder, joinedPath) : joinedPath;
    // A first part that is not there is the open error, before anything is created.
    TFileStream::OpenForReading(pickedPart).Close();
    // A picked middle part may be meant: the user says where the join starts.
    const std::optional<std::string> below = PartBelow(pickedPart);
    if (below && frontEnd.startFromPartBelow == nullptr) return {JoinOutcome::PartBelowUnasked, FileNameComponent(*below)};
    const std::string firstPart =
        below && frontEnd.startFromPartBelow->Confirm(PartBelowQuestion(FileNameComponent(*below))) ? *below : pickedPart;
    // Nor may the joined file take the place of the manifest that checks it.
    if (JoinedFileIsAPart(firstPart, joined) || (manifest && IsSameFile(ManifestName(firstPart), PathLedTo(joined)))) {
        return {JoinOutcome::JoinedNameIsAPart};
    }
    // The parts are measured against the manifest before anything is written.
    std::optional<int> partCount;
    if (manifest && severalDisks == nullptr) {
        const PartSetCheck check = CheckPartSet(firstPart, *manifest);
        if (const std::optional<JoinResult> refusal = RefusalOf(check, frontEnd.notes)) return *refusal;
        partCount = check.partCount;
    }
    if (JoinedFileExists(joined) && !frontEnd.replaceJoined.Confirm(JoinedFileExistsQuestion(joined))) {
        return {JoinOutcome::Declined};
    }
    try {
        if (severalDisks != nullptr) return JoinFromSeveralDisks(firstPart, joined, frontEnd, *severalDisks, manifest);
        return JoinFromOneFolder(firstPart, joined, frontEnd, manifest, partCount);
    } catch (const OperationStopped&) {
        Sys().Unlink(joined.c_str());
        return {JoinOutcome::Stopped};
    }
}

}  // namespace skarvel
