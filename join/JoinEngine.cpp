#include "join/JoinEngine.h"

#include <sys/stat.h>

#include "join/AppendPart.h"
#include "join/MultiDiskJoin.h"
#include "parts/PartNames.h"
#include "parts/PathComponents.h"
#include "parts/Utf8.h"
#include "platform/FileSizeQuery.h"
#include "platform/FileStream.h"
#include "platform/Paths.h"
#include "platform/StreamCopy.h"

namespace skarvel {
namespace {

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {}, second {};
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0) {
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }
    return AbsolutePath(a) == AbsolutePath(b);
}

void JoinFromOneFolder(const std::string& firstPart, const std::string& joinedPath, JoinWindow& window) {
    TFileStream joined = TFileStream::Create(joinedPath);
    const CopyPacing pacing{&window.messages};
    std::string current = firstPart;
    for (int k = 1; IsExistingPart(current);) {
        AppendWholePart(current, joined, pacing);
        ++k;
        current = PartName(current, k);
        window.progress.SetPosition(k);
        window.sizeIndicator.Refresh();
        window.messages.ProcessMessages();
    }
    joined.Close();
}

}  // namespace

bool IsExistingPart(const std::string& path) {
    const std::optional<DirectoryEntry> entry = FindFirstEntry(path);
    return entry && !entry->folder;
}

bool JoinedFileIsAPart(const std::string& firstPart, const std::string& joinedPath) {
    std::string current = firstPart;
    for (int k = 2; IsExistingPart(current); ++k) {
        if (SameFile(current, joinedPath)) return true;
        current = PartName(current, k);
    }
    // The first name that is missing now is the one the join would look for next, and the
    // joined file would be there by then.
    return SameFile(current, joinedPath);
}

JoinOutcome Join(const std::string& firstPart, const std::string& joinedPath, const std::string& targetFolder,
                 JoinWindow& window) {
    const bool separateFolder = window.options.SeparateFolder();
    const bool severalDisks = window.options.SeveralDisks();
    const std::string joined = separateFolder ? targetFolder + FileNameComponent(joinedPath) : joinedPath;
    if (JoinedFileIsAPart(firstPart, joined)) return JoinOutcome::JoinedNameIsAPart;
    if (severalDisks) return JoinFromSeveralDisks(firstPart, joined, window);
    JoinFromOneFolder(firstPart, joined, window);
    return JoinOutcome::Done;
}

std::string WatchedPath(const std::string& targetJoinedPath, const std::string& fileField,
                        const std::string& extensionText) {
    return DropLastCharacters(targetJoinedPath.empty() ? fileField : targetJoinedPath, 3) + extensionText;
}

}  // namespace skarvel
