// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileListBox.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "text/PathComponents.h"
#include "text/Utf8.h"
#include "base/Errors.h"
#include "platform/FileIdentity.h"
#include "platform/Paths.h"
#include "platform/PathCalls.h"
#include "platform/SystemCalls.h"
#include "text/Wildcard.h"

namespace skarvel {
namespace {

// ENOENT gives code 2, ENOTDIR and ENAMETOOLONG 3, EMFILE and ENFILE 4, EACCES and EPERM 5,
// any other its own number.
EInOutError InOutErrorFor(int error) {
    switch (error) {
        case ENOENT: return EInOutError(2);
        case ENOTDIR:
        case ENAMETOOLONG: return EInOutError(3);
        case EMFILE:
        case ENFILE: return EInOutError(4);
        case EACCES:
        case EPERM: return EInOutError(5);
        default: return EInOutError::OtherError(error);
    }
}

bool IsFolder(const std::string& path) {
    struct stat status {};
    // The stat follows links, so a link to a folder counts as a folder; a failed lookup counts as
    // no folder.
    return StatPath(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsExistingFile(const std::string& path) {
    struct stat status {};
    // A link to a file counts as a file; a missing name or a link whose target is gone does not.
    return StatPath(path, &status) == 0 && !S_ISDIR(status.st_mode);
}

bool IsHidden(const std::string& name) { return name.starts_with('.'); }

bool ComesBefore(const std::string& a, const std::string& b) {
    // Names are compared after decoding and case folding, and std::sort is not stable, so names
    // that differ only in case come in no fixed order.
    return FoldCase(DecodeUtf8(a)) < FoldCase(DecodeUtf8(b));
}

// Makes the folder the program's current directory; one that cannot be entered raises the
// input/output error of its errno.
std::string Enter(const std::string& folder) {
    if (const int error = EnterFolder(folder)) throw InOutErrorFor(error);
    // The directory is taken back from CurrentDirectory, so the list keeps the program's form of
    // the path, not the text given.
    return CurrentDirectory();
}

}  // namespace

TFileListBox::TFileListBox() : directory_(CurrentDirectory()) {}

void TFileListBox::SetDirectory(const std::string& folder) {
    // Empty text leaves the folder as it is; the same folder again neither moves nor reads.
    if (folder.empty() || IsSameFolder(folder)) return;
    // A relative folder counts from the list's own folder, as long as that still exists.
    const bool fromListsFolder = !folder.starts_with('/') && IsFolder(directory_);
    // If the list's folder has been removed, a relative folder is passed on as given; a failing
    // Enter throws before directory_ changes or anything is read.
    directory_ = Enter(fromListsFolder ? JoinFolderAndName(directory_, folder) : folder);
    ReadAtOnceWhenCounted();
}

bool TFileListBox::IsSameFolder(const std::string& folder) const {
    // A trailing "/" is dropped except for the root, so "/tmp/" compares equal to "/tmp";
    // IsSameFile also catches a link to the folder.
    std::string path = AbsolutePath(folder.starts_with('/') ? folder : directory_ + "/" + folder);
    if (path.size() > 1 && path.ends_with('/')) path.pop_back();
    return path == directory_ || IsSameFile(path, directory_);
}

void TFileListBox::SetMask(const std::string& mask) {
    if (mask == mask_) return;
    mask_ = mask;
    ReadAtOnceWhenCounted();
}

void TFileListBox::ApplyFilePath(const std::string& text) {
    if (text.empty()) return;
    const std::string lastName = FileNameComponent(text);
    const std::string folder = FolderComponent(text);
    // An empty last name means the text ends in "/", as "/tmp/".
    if (lastName.empty()) {
        SetDirectory(text);
    } else if (HasWildcard(lastName)) {
        SetDirectory(folder);
        SetMask(lastName);
    } else if (IsExistingFile(folder.empty() ? JoinFolderAndName(directory_, lastName) : text)) {
        SetDirectory(folder);
        fileName_ = lastName;
        // For example, "notes.txt" under mask "*.doc" makes "notes.txt" the mask.
        if (!WouldList(lastName)) SetMask(lastName);
    } else {
        // Text that names no existing file is tried as a folder, and Enter raises the error when
        // it is none.
        SetDirectory(text);
    }
}

void TFileListBox::Update() { Read(); }

int TFileListBox::Count() { return static_cast<int>(Items().size()); }

const std::vector<std::string>& TFileListBox::Items() {
    // The first count or look at the items does the first reading.
    if (!counted_) Read();
    return items_;
}

void TFileListBox::ReadAtOnceWhenCounted() {
    if (counted_) Read();
}

bool TFileListBox::WouldList(const std::string& name) const {
    return !IsHidden(name) && MatchesMask(name, mask_);
}

void TFileListBox::Read() {
    // Counted from now on, even when this reading fails: the list then stays empty.
    counted_ = true;
    items_.clear();
    // Entering first makes a folder that is gone raise its errno, with items_ already cleared.
    Enter(directory_);
    std::vector<std::string> names;
    if (ReadDirectoryAt(directory_, names) != 0) throw InOutErrorFor(errno);
    for (const std::string& name : names) {
        // Each name is looked up with links followed, so a link to a folder is left out and a link
        // whose target is gone stays listed.
        if (WouldList(name) && !IsFolder(JoinFolderAndName(directory_, name))) items_.push_back(name);
    }
    std::sort(items_.begin(), items_.end(), ComesBefore);
}

}  // namespace skarvel
