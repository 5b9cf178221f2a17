#pragma once

#include <string>
#include <string_view>

namespace skarvel {

// The path made absolute against the current directory, with "." and ".." taken out and
// repeated delimiters merged, by text alone (links are not followed). As error texts name it.
std::string AbsolutePath(std::string_view path);

// The process's current directory; empty when it cannot be read.
std::string CurrentDirectory();

}  // namespace skarvel
