// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which characters separate the names of a path. The program's own paths are POSIX; the
// Windows syntax keeps the naming rules checkable against names written for that system.

#include <string_view>

namespace skarvel {

enum class PathSyntax {
    Posix,    // `/` is the only delimiter
    Windows,  // `\` and `:` are delimiters, `/` is an ordinary character
};

constexpr bool IsPathDelimiter(char c, PathSyntax syntax) {
    return syntax == PathSyntax::Posix ? c == '/' : (c == '\\' || c == ':');
}

// The delimiter that ends a folder written by the program itself.
constexpr char FolderDelimiter(PathSyntax syntax) {
    return syntax == PathSyntax::Posix ? '/' : '\\';
}

}  // namespace skarvel
