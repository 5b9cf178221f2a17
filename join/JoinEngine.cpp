#include "join/JoinEngine.h"

#include "join/AppendPart.h"
#include "join/MultiDiskJoin.h"
#include "parts/PartNames.h"
#include "parts/PathComponents.h"
#include "platform/FileIdentity.h"
#include "platform/FileSizeQuery.h"
#include "platform/FileStream.h"
#include "platform/StreamCopy.h"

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
        frontEnd.messages.ProcessMessages();
    }
    joined.Close();
}

}  // namespace

std::string InTargetFolder(const std::string& targetFolder, const std::string& path) {
    return targetFolder + FileNameComponent(path);
}

bool IsExistingPart(const std::string& path) {
    const std::optional<DirectoryEntry> entry = FindFirstEntry(path);
    return entry && !entry->folder;
}

bool JoinedFileIsAPart(const std::string& firstPart, const std::string& joinedPath) {
    std::string current = firstPart;
    for (int k = 2; IsExistingPart(current); ++k) {
        if (IsSameFile(current, joinedPath)) return true;
        current = PartName(current, k);
    }
    // The first name that is missing now is the one the join would look for next, and the
    // joined file would be there by then.
    return IsSameFile(current, joinedPath);
}

JoinOutcome Join(const std::string& firstPart, const std::string& joinedPath, const std::string& targetFolder,
                 JoinFrontEnd& frontEnd) {
    const bool separateFolder = frontEnd.options.SeparateFolder();
    NextDiskPrompt* const severalDisks = frontEnd.options.SeveralDisks();
    const std::string joined = separateFolder ? InTargetFolder(targetFolder, joinedPath) : joinedPath;
    if (JoinedFileIsAPart(firstPart, joined)) return JoinOutcome::JoinedNameIsAPart;
    if (severalDisks != nullptr) return JoinFromSeveralDisks(firstPart, joined, frontEnd, *severalDisks);
    JoinFromOneFolder(firstPart, joined, frontEnd);
    return JoinOutcome::Done;
}

}  // namespace skarvel
