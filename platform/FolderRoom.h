// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The room a folder's file system has for new files, as statfs(2) tells it, and what of the
// file system matters to a split that fills it: FAT's limit on a file's size, and whether its
// free space counts plainly, a byte written taking a byte of it. On a file system that
// compresses (btrfs, ZFS), shares blocks between copies (btrfs, XFS) or lies elsewhere (NFS,
// FUSE) the parts may take less or more than their sizes: their free space is no promise.

#include <cstdint>
#include <optional>
#include <string>

namespace skarvel {

// The largest file FAT holds: its directory entry has 32 bits for the size.
inline constexpr std::int64_t kLargestFatFile = 4294967295;

struct FolderRoom {
    std::int64_t available = 0;  // the bytes an ordinary user may still write (f_bavail × f_frsize)
    std::int64_t block = 1;      // the unit of allocation (f_frsize; a FAT cluster)
    bool fat = false;            // MSDOS_SUPER_MAGIC: no file above kLargestFatFile
    bool plain = false;          // its free space counts plainly
    bool sharesBlocks = false;   // a copy made on it may share its source's blocks (reflink)

    // The bytes a file of `size` takes there: whole blocks.
    std::int64_t Taken(std::int64_t size) const { return (size + block - 1) / block * block; }
};

// Nothing when the folder's file system cannot be asked.
std::optional<FolderRoom> RoomOf(const std::string& folder);

// The bytes that removing or emptying the file at the name gives back: its allocated blocks,
// when it is a regular file and this is its only name; 0 otherwise (a link, a file with other
// names, nothing there).
std::int64_t RoomOfReplaced(const std::string& path);

}  // namespace skarvel
