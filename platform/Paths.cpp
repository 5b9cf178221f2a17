// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Paths.h"

#include <cerrno>
#include <optional>
#include <vector>

#include "platform/PathCalls.h"
#include "platform/SystemCalls.h"

namespace skarvel {
namespace {

// Set once the program has a current directory of its own.
std::optional<std::string>& ProgramDirectory() {
    // Unset until SetCurrentDirectory or LeaveProcessDirectory gives it a value.
    static std::optional<std::string> directory;
    return directory;
}

}  // namespace

// Until a directory is set, the process's directory is read again on each call.
std::string CurrentDirectory() { return ProgramDirectory().value_or(Sys().ProcessDirectory()); }

void SetCurrentDirectory(const std::string& folder) { ProgramDirectory() = folder; }

std::string PhysicalPath(const std::string& path) {
    std::string resolved = RealPathOf(path);
    // An empty result from RealPathOf means the path cannot be resolved, and text alone makes it
    // absolute.
    return resolved.empty() ? AbsolutePath(path) : resolved;
}

int EnterFolder(const std::string& folder) {
    // The errno is the one CanEnterPath left, and the directory stays as it was.
    if (CanEnterPath(folder) != 0) return errno;
    SetCurrentDirectory(PhysicalPath(folder));
    return 0;
}

void LeaveProcessDirectory() {
    // The process's directory is taken over before the process moves, so relative paths keep their
    // meaning.
    ProgramDirectory() = Sys().ProcessDirectory();
    // A failure leaves the process where it stood, which is then all that holds that folder;
    // paths resolve from the program's own directory either way.
    static_cast<void>(Sys().ChangeProcessDirectory("/"));
}

std::string SystemPath(std::string_view path) {
    // Before a directory is set, a relative path goes to the system unchanged and resolves from
    // the process's directory.
    if (path.empty() || path.starts_with('/') || !ProgramDirectory()) return std::string(path);
    return *ProgramDirectory() + "/" + std::string(path);
}

std::string AbsolutePath(std::string_view path) {
    std::string full = path.starts_with('/') ? std::string(path) : CurrentDirectory() + "/" + std::string(path);
    std::vector<std::string_view> names;
    std::string_view rest = full;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // Empty names from repeated or trailing slashes and "." are dropped. ".." at the root
        // stays at the root: "/a/./b//../c/" gives "/a/c/".
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            if (!names.empty()) names.pop_back();
            continue;
        }
        names.push_back(name);
    }
    std::string result;
    for (std::string_view name : names) {
        result += '/';
        result += name;
    }
    // Nothing left gives "/", and a trailing slash on the input is kept.
    if (result.empty() || full.ends_with('/')) result += '/';
    return result;
}

}  // namespace skarvel
