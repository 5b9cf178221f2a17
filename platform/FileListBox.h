// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hidden file list that counts files: a folder and a mask, and the files of that folder
// that the mask matches. Folders and hidden files (a name starting with ".") are left out.
// It reads nothing until it is first counted; from then on every change of folder or mask
// reads the listing at once. Every reading makes its folder the program's current directory
// (platform/Paths.h), never the process's.

#include <string>
#include <vector>

namespace skarvel {

class TFileListBox {
public:
    // At the current directory, listing everything.
    TFileListBox();

    const std::string& Directory() const { return directory_; }
    // Enters the folder (a relative one counts from the list's folder); a folder that cannot
    // be entered raises the input/output error. The same folder again does not move it.
    void SetDirectory(const std::string& folder);

    const std::string& Mask() const { return mask_; }
    void SetMask(const std::string& mask);

    // Points the list at a text as a user would type it into a file field: empty changes
    // nothing; a text ending in "/" names a folder; a last name with a wildcard is the mask
    // of the folder before it; the name of an existing file moves to its folder and selects
    // it (becoming the mask when the list would not show it); any other text is a folder.
    void ApplyFilePath(const std::string& text);

    // Reads the listing afresh.
    void Update();
    // The number of files listed; the first count reads the listing.
    int Count();
    const std::vector<std::string>& Items();
    // The file selected by ApplyFilePath; empty when none.
    const std::string& FileName() const { return fileName_; }

private:
    void Read();
    bool IsSameFolder(const std::string& folder) const;
    bool WouldList(const std::string& name) const;
    void ReadAtOnceWhenCounted();

    std::string directory_;
    std::string mask_ = "*";
    std::vector<std::string> items_;
    std::string fileName_;
    bool counted_ = false;
};

}  // namespace skarvel
