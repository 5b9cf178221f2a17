// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MountTable.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace skarvel {
namespace {

// The kernel writes blank, tab, line break and backslash as a backslash and three octal digits.
std::string DecodeOctalEscapes(std::string_view field) {
    // Only a backslash followed by exactly three octal digits is decoded: "\040" gives 0*64 + 4*8
    // + 0 = 32, a blank. Any other backslash is copied as it stands.
    std::string decoded;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const std::string_view digits = field.substr(i + 1, 3);
        if (field[i] == '\\' && digits.size() == 3 &&
            digits.find_first_not_of("01234567") == std::string_view::npos) {
            decoded += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
            i += 3;
        } else {
            decoded += field[i];
        }
    }
    return decoded;
}

// Fields split on whitespace before decoding; the kernel's escapes keep blanks out of a field.
std::vector<std::string> Fields(const std::string& line) {
    std::istringstream words(line);
    return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
}

bool Contains(std::string_view mountPoint, std::string_view folder) {
    // The root holds every absolute folder.
    if (mountPoint == "/") return folder.starts_with('/');
    // The character after the prefix must be '/', so "/mnt/a" holds "/mnt/a/b" but not "/mnt/ab".
    // The index is in range because a folder that starts with the mount point and differs from it
    // is longer.
    return folder == mountPoint || (folder.starts_with(mountPoint) && folder[mountPoint.size()] == '/');
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
    std::vector<MountEntry> mounts;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        // id parent major:minor root mount-point options [optional...] - type source super
        const std::vector<std::string> fields = Fields(line);
        // The search begins at field 6, after the six fixed fields, and skips the optional fields
        // up to the "-" separator.
        std::size_t separator = 6;
        while (separator < fields.size() && fields[separator] != "-") ++separator;
        // A line with fewer than 5 fields, no "-", or fewer than two fields after it gives no
        // entry.
        if (fields.size() < 5 || separator + 2 >= fields.size()) continue;
        // Field 4 is the mount point; the two fields after "-" are the type and the source.
        mounts.push_back(MountEntry{DecodeOctalEscapes(fields[4]), DecodeOctalEscapes(fields[separator + 1]),
                                    DecodeOctalEscapes(fields[separator + 2])});
    }
    return mounts;
}

std::optional<MountEntry> MountHolding(const std::vector<MountEntry>& mounts, std::string_view folder) {
    std::optional<MountEntry> holding;
    for (const MountEntry& mount : mounts) {
        // With ">=", an entry of equal length later in the table replaces the earlier one, which
        // it hides.
        if (Contains(mount.mountPoint, folder) &&
            (!holding || mount.mountPoint.size() >= holding->mountPoint.size())) {
            holding = mount;
        }
    }
    return holding;
}

std::vector<MountEntry> NewMounts(const std::vector<MountEntry>& before, const std::vector<MountEntry>& after) {
    std::vector<MountEntry> added;
    for (const MountEntry& mount : after) {
        // Entries match by mount point alone, so a different device on a known mount point does
        // not count as new.
        const bool known = std::any_of(before.begin(), before.end(),
                                       [&](const MountEntry& old) { return old.mountPoint == mount.mountPoint; });
        if (!known) added.push_back(mount);
    }
    return added;
}

// A file that cannot be opened gives empty text, from which ParseMountInfo makes no entries.
std::string ReadSystemMountInfo() {
    std::ifstream in("/proc/self/mountinfo");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> FoldersOnMount(const MountEntry& mount, const std::string& folderBelowMount) {
    // The root gets a trailing '/' unless it has one: "/media/x" with "DCIM" gives "/media/x/" and
    // "/media/x/DCIM/".
    const std::string root = mount.mountPoint.ends_with('/') ? mount.mountPoint : mount.mountPoint + "/";
    if (folderBelowMount.empty()) return {root};
    return {root, root + folderBelowMount + "/"};
}

}  // namespace skarvel
