// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FolderRoom.h"

#include <sys/stat.h>
#include <sys/statfs.h>

#include <algorithm>

#include "platform/PathCalls.h"

namespace skarvel {
namespace {

// The kernel's magic numbers of the file systems whose free space counts plainly.
constexpr long kMsdosMagic = 0x4d44;
constexpr long kXfsMagic = 0x58465342;
constexpr long kPlainFileSystems[] = {
    0xEF53,      // ext2, ext3, ext4
    kMsdosMagic, // FAT
    0x2011BAB0,  // exFAT
    0x01021994,  // tmpfs
    0x7366746e,  // ntfs3
    0x5346544e,  // ntfs
    kXfsMagic,
    0x3153464a,  // JFS
    0x482b,      // HFS+
    0x15013346,  // UDF
};

}  // namespace

std::optional<FolderRoom> RoomOf(const std::string& folder) {
    struct statfs status {};
    if (StatfsPath(folder.empty() ? "." : folder, &status) != 0) return std::nullopt;
    FolderRoom room;
    const auto type = static_cast<long>(status.f_type);
    room.block = std::max<std::int64_t>(static_cast<std::int64_t>(status.f_frsize), 1);
    room.available = static_cast<std::int64_t>(status.f_bavail) * room.block;
    room.fat = type == kMsdosMagic;
    room.plain = std::find(std::begin(kPlainFileSystems), std::end(kPlainFileSystems), type) != std::end(kPlainFileSystems);
    room.sharesBlocks = type == kXfsMagic;
    return room;
}

std::int64_t RoomOfReplaced(const std::string& path) {
    struct stat status {};
    if (LstatPath(path, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1) return 0;
    return static_cast<std::int64_t>(status.st_blocks) * 512;
}

}  // namespace skarvel
