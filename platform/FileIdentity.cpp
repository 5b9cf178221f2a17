// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileIdentity.h"

#include <climits>

#include "text/PathComponents.h"
#include "platform/Paths.h"
#include "platform/PathCalls.h"
#include "platform/SystemCalls.h"

namespace skarvel {

// StatPath follows links, so a missing file or a link whose target is gone gives nothing.
std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat status {};
    if (StatPath(path, &status) != 0) return std::nullopt;
    return FileIdentity::Of(status);
}

std::string PathLedTo(const std::string& path) {
    constexpr int kMostLinks = 40;  // as the kernel follows them
    std::string current = path;
    // At most 40 links are followed, so a loop of links ends here and gives the path it has
    // reached.
    for (int links = 0; links < kMostLinks; ++links) {
        char target[PATH_MAX];
        const ssize_t length = ReadlinkAt(current, target, sizeof target);
        // A failed read ends the walk, for a name that is no link or does not exist; that name is
        // the answer.
        if (length < 0) return current;
        const std::string next(target, static_cast<std::size_t>(length));
        // A relative target counts from the folder of the link that holds it, not from the current
        // directory.
        current = next.starts_with('/') ? next : FolderComponent(current) + next;
    }
    return current;
}

bool IsSameFile(const std::string& a, const std::string& b) {
    const std::optional<FileIdentity> first = IdentityOf(a);
    // The second path is looked up only when the first was found; if either is missing, the
    // absolute paths decide.
    const std::optional<FileIdentity> second = first ? IdentityOf(b) : std::nullopt;
    if (first && second) return *first == *second;
    return AbsolutePath(a) == AbsolutePath(b);
}

}  // namespace skarvel
