// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's current directory and paths made absolute against it. The directory is the
// program's own, kept here and not in the process, so that the process never holds a disk
// busy: at start-up the window takes the process's directory over and moves the process
// to "/". Until then, and in the command line, it is the process's.

#include <string>
#include <string_view>

namespace skarvel {

// The path made absolute against the current directory, with "." and ".." taken out and
// repeated delimiters merged, by text alone (links are not followed). As error texts name it.
std::string AbsolutePath(std::string_view path);

// The program's current directory; empty when it cannot be read.
std::string CurrentDirectory();
// Makes an absolute folder the program's current directory.
void SetCurrentDirectory(const std::string& folder);
// The path as the system names it once its links are resolved, as the mount table and
// getcwd(3) name folders; made absolute by text when it cannot be resolved.
std::string PhysicalPath(const std::string& path);

// Makes the folder the current directory, under its physical path: 0, or the errno of why
// it cannot be entered, and nothing changes.
int EnterFolder(const std::string& folder);
// Takes the process's current directory over as the program's own and moves the process
// to "/".
void LeaveProcessDirectory();

// The path as the system must be given it: a relative one after the current directory,
// whose links and ".." the system resolves as it always did.
std::string SystemPath(std::string_view path);

}  // namespace skarvel
