#include "join/JoinEngine.h"

#include <sys/stat.h>

#include <cerrno>

#include "base/Errors.h"
#include "join/AppendPart.h"
#include "join/MultiDiskJoin.h"
#include "parts/PartNames.h"
#include "parts/PathComponents.h"
#include "platform/FileIdentity.h"
#include "platform/FileSizeQuery.h"
#include "platform/FileStream.h"
#include "platform/Paths.h"
#include "platform/StreamCopy.h"
#include "platform/SystemCalls.h"
#include "platform/SystemError.h"
#include "platform/Wildcard.h"

namespace skarvel {
namespace {

void JoinFromOneFolder(const std::string& firstPart, const std::string& joinedPath, JoinFrontEnd& frontEnd) {
    TFileStream joined = TFileStream::Create(joinedPath);
    const CopyPacing pacing{&frontEnd.messages};
    std::string current = firstPart;
    for (int k = 1; IsExistingPart(current);) {
        AppendWholePart(current, joined, pacing);
        ++k;
        current = PartName(current, k);
        frontEnd.progress.SetPosition(k);
        frontEnd.sizeIndicator.Refresh(joinedPath);
        LetMessagesThrough(frontEnd.messages);
    }
    joined.Close();
}

// Whether a file of that name is there to be replaced; a name that leads nowhere yet is not.
bool JoinedFileExists(const std::string& joinedPath) {
    struct stat status {};
    return Sys().Stat(joinedPath.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

JoinOutcome JoinInto(const std::string& firstPart, const std::string& joinedPath, JoinFrontEnd& frontEnd,
                     NextDiskPrompt* severalDisks) {
    try {
        if (severalDisks != nullptr) return JoinFromSeveralDisks(firstPart, joinedPath, frontEnd, *severalDisks);
        JoinFromOneFolder(firstPart, joinedPath, frontEnd);
        return JoinOutcome::Done;
    } catch (const OperationStopped&) {
        Sys().Unlink(joinedPath.c_str());
        return JoinOutcome::Stopped;
    }
}

}  // namespace

std::string InTargetFolder(const std::string& targetFolder, const std::string& path) {
    return targetFolder + FileNameComponent(path);
}

bool IsExistingPart(const std::string& path) {
    if (HasWildcard(FileNameComponent(path))) {
        const std::optional<DirectoryEntry> entry = FindFirstEntry(path);
        return entry && !entry->folder;
    }
    struct stat status {};
    if (Sys().Lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) return false;
        // A part that cannot be looked up is not a missing one: the join must not end short.
        throw EFOpenError(AbsolutePath(path), SystemErrorText(errno));
    }
    // A link whose target is gone counts: opening it tells the user.
    if (S_ISLNK(status.st_mode) && Sys().Stat(path.c_str(), &status) != 0) return true;
    return !S_ISDIR(status.st_mode);
}

bool JoinedFileIsAPart(const std::string& firstPart, const std::string& joinedPath) {
    // A link is judged by where it leads: creating it creates that file.
    const std::string joined = PathLedTo(joinedPath);
    std::string current = firstPart;
    for (int k = 2; IsExistingPart(current); ++k) {
        if (IsSameFile(current, joined)) return true;
        current = PartName(current, k);
    }
    // The first name that is missing now is the one the join would look for next, and the
    // joined file would be there by then.
    return IsSameFile(current, joined);
}

JoinOutcome Join(const std::string& firstPart, const std::string& joinedPath, const std::string& targetFolder,
                 JoinFrontEnd& frontEnd) {
    const bool separateFolder = frontEnd.options.SeparateFolder();
    NextDiskPrompt* const severalDisks = frontEnd.options.SeveralDisks();
    const std::string joined = separateFolder ? InTargetFolder(targetFolder, joinedPath) : joinedPath;
    // A first part that is not there is the open error, before anything is created.
    TFileStream::OpenForReading(firstPart).Close();
    if (JoinedFileIsAPart(firstPart, joined)) return JoinOutcome::JoinedNameIsAPart;
    if (JoinedFileExists(joined) && !frontEnd.replaceJoined.Confirm(JoinedFileExistsQuestion(joined))) {
        return JoinOutcome::Declined;
    }
    return JoinInto(firstPart, joined, frontEnd, severalDisks);
}

}  // namespace skarvel
