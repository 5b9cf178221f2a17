// SPDX-License-Identifier: GPL-3.0-or-later
#include "parts/PathComponents.h"

namespace skarvel {
namespace {

// Index just past the last delimiter, 0 when the path has none.
std::size_t FileNameStart(std::string_view path, PathSyntax syntax) {
    // Scans from the end, so the last delimiter wins.
    for (std::size_t i = path.size(); i > 0; --i) {
        if (IsPathDelimiter(path[i - 1], syntax)) return i;
    }
    return 0;
}

}  // namespace

std::string FileNameComponent(std::string_view path, PathSyntax syntax) {
    // "dir/a.txt" gives "a.txt"; the folder part, "dir/", keeps its delimiter.
    return std::string(path.substr(FileNameStart(path, syntax)));
}

std::string FolderComponent(std::string_view path, PathSyntax syntax) {
    return std::string(path.substr(0, FileNameStart(path, syntax)));
}

std::size_t ExtensionStart(std::string_view path, PathSyntax syntax) {
    const std::size_t point = path.rfind('.');
    // A point inside a folder name, as in "dir.d/file", is not an extension, so this gives npos.
    if (point == std::string_view::npos || point < FileNameStart(path, syntax)) {
        return std::string_view::npos;
    }
    return point;
}

std::string JoinFolderAndName(std::string_view folder, std::string_view name, PathSyntax syntax) {
    std::string result(folder);
    // A folder that already ends in the delimiter gets no second one.
    if (result.empty() || result.back() != FolderDelimiter(syntax)) {
        result.push_back(FolderDelimiter(syntax));
    }
    result.append(name);
    return result;
}

}  // namespace skarvel
