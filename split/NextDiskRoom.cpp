// SPDX-License-Identifier: GPL-3.0-or-later
#include "split/NextDiskRoom.h"

#include <sys/stat.h>

#include <algorithm>

#include "base/Translation.h"
#include "platform/DecimalSeparator.h"
#include "platform/FileIdentity.h"
#include "platform/FolderRoom.h"
#include "platform/PathCalls.h"
#include "split/SplitPieces.h"
#include "text/PathComponents.h"
#include "text/SizeTexts.h"

namespace skarvel {
namespace {

// False both when the path cannot be stat'ed and when it names something other than a directory,
// so a missing folder and a file of that name get the same refusal.
bool IsFolder(const std::string& path) {
    struct stat status {};
    return StatPath(path, &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

// Matched by identity, not by spelling, so the same folder reached through another path still
// counts as written; a folder whose identity cannot be had never does.
bool IsAFolderWritten(const std::string& folder, const std::vector<std::string>& written) {
    const std::optional<FileIdentity> here = IdentityOf(folder);
    return here && std::any_of(written.begin(), written.end(), [&](const std::string& earlier) { return IdentityOf(earlier) == here; });
}

std::string PlaceRefusal(const std::string& folder, const PlaceWanted& wanted) {
    if (folder.empty() || !IsFolder(folder)) return _("Указанной папки нет!");
    // Its parts there would count as an earlier set's, to be written over.
    if (IsAFolderWritten(folder, wanted.foldersWritten)) return _(kFolderWrittenText);
    const std::optional<FolderRoom> room = RoomOf(folder);
    if (!room) return {};
    // Checked before the room, and even where the room is not plain: a file over the FAT limit is
    // refused however much space is free.
    if (room->fat && wanted.largestFile > kLargestFatFile) {
        return _("На диске FAT файл не может быть больше 4 ГБ: укажите другой диск!");
    }
    if (!room->plain) return {};
    std::int64_t budget = room->available;
    // Without a source, the budget grows by what each file of the same name in that folder would
    // free when written over.
    if (wanted.sourcePath.empty()) {
        for (const std::string& name : wanted.fileNames) budget += RoomOfReplaced(JoinFolderAndName(folder, name));
    } else {
        // As the split will place its files there: the earlier set's parts may go first.
        const DiskRoom planned = PlannedRoomOf(folder, PartsBaseIn(folder, wanted.sourcePath),
                                               IdentityOf(wanted.sourcePath).value_or(FileIdentity{}));
        budget = planned.available + planned.replacedSetFiles + planned.earlierParts;
    }
    // Whole blocks of each file, as the plan counts them.
    std::int64_t need = 0;
    // With one size per name, each file is rounded to whole blocks; otherwise the total is rounded
    // and one block is added per file for each file's partial last block.
    if (wanted.fileSizes.size() == wanted.fileNames.size()) {
        for (const std::int64_t size : wanted.fileSizes) need += room->Taken(size);
    } else {
        need = room->Taken(wanted.bytes) + room->block * static_cast<std::int64_t>(wanted.fileNames.size());
    }
    if (need <= budget) return {};
    return Formatted(_("На этом диске не хватает места: нужно ещё %s!"),
                     {ThreeUnitSizeText(need - budget, DecimalSeparatorOfEnvironment())});
}

std::optional<std::string> FolderForFilesOnNewDisks(const std::vector<MountEntry>& added, const std::string& folderBelowMount,
                                                    const PlaceTest& takes) {
    for (const MountEntry& mount : added) {
        // The folder like the last disk's first, so that the disks look alike.
        const std::vector<std::string> folders = FoldersOnMount(mount, folderBelowMount);
        // Each mount's folders are tried from the end of the list back; the first folder that
        // passes the test wins, and none passing on any new mount gives nothing.
        for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
            if (takes(*folder)) return *folder;
        }
    }
    return std::nullopt;
}

}  // namespace skarvel
