// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/PathComponents.h"

namespace skarvel {
namespace {

// Index just past the last delimiter, 0 when the path has none.
std::size_t FileNameStart(std::string_view path) {
    // Scans from the end, so "a/b/" gives 4 and the name is empty.
    for (std::size_t i = path.size(); i > 0; --i) {
        if (path[i - 1] == '/') return i;
    }
    return 0;
}

}  // namespace

std::string FileNameComponent(std::string_view path) {
    return std::string(path.substr(FileNameStart(path)));
}

std::string FolderComponent(std::string_view path) {
    return std::string(path.substr(0, FileNameStart(path)));
}

std::size_t ExtensionStart(std::string_view path) {
    const std::size_t point = path.rfind('.');
    // A point inside a folder name is not an extension: for "dir.d/file" the point is at 3 and the
    // name starts at 6, so the result is npos. For ".hidden" the result is 0.
    if (point == std::string_view::npos || point < FileNameStart(path)) {
        return std::string_view::npos;
    }
    return point;
}

std::string JoinFolderAndName(std::string_view folder, std::string_view name) {
    std::string result(folder);
    // An empty folder gives "/" plus the name, which is a root path.
    if (result.empty() || result.back() != '/') {
        result.push_back('/');
    }
    result.append(name);
    return result;
}

}  // namespace skarvel
