// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The components of a path, by pure text rules; nothing here touches the file system. "/" is
// the only delimiter ("\\" and ":" are ordinary characters of a name). It and the point are
// ASCII, and no byte of a multi-byte UTF-8 character is ASCII, so scanning bytes backwards
// never takes part of a character for either.

#include <cstddef>
#include <string>
#include <string_view>

namespace skarvel {

// The text after the last delimiter; the whole path without one; empty when it ends in one.
std::string FileNameComponent(std::string_view path);

// The text up to and including the last delimiter; empty without one.
std::string FolderComponent(std::string_view path);

// Where the extension starts: the last point after the last delimiter, or npos.
std::size_t ExtensionStart(std::string_view path);

// The folder followed by the name, with the folder delimiter between them unless the folder
// already ends in it.
std::string JoinFolderAndName(std::string_view folder, std::string_view name);

}  // namespace skarvel
