// SPDX-License-Identifier: GPL-3.0-or-later
#include "set/ManifestBeside.h"

#include <sys/stat.h>

#include <cerrno>

#include "base/Errors.h"
#include "platform/FileSizeQuery.h"
#include "platform/FileStream.h"
#include "platform/SmallFile.h"
#include "platform/PathCalls.h"
#include "platform/SystemCalls.h"
#include "platform/SystemError.h"
#include "set/PartNames.h"
#include "set/SetTexts.h"

namespace skarvel {
namespace {

// Why what lies at a manifest's name cannot be one, judged before it is opened; empty when it
// may be read, or when nothing is there.
std::string UnfitAsManifest(const std::string& path) {
    // Checks the entry itself first: nothing there gives an empty reason. Stat then follows a
    // link, so a dangling link reports stat's error; directories, other non-regular files, empty
    // files and ones over kLargestManifest are refused unread.
    struct stat status {};
    if (LstatPath(path, &status) != 0) return errno == ENOENT ? std::string() : SystemErrorText(errno);
    if (StatPath(path, &status) != 0) return SystemErrorText(errno);
    if (S_ISDIR(status.st_mode)) return SystemErrorText(EISDIR);
    if (!S_ISREG(status.st_mode)) return kNotARegularFileText;
    if (status.st_size == 0) return _(kManifestEmpty);
    if (status.st_size > static_cast<std::int64_t>(kLargestManifest)) return SystemErrorText(EFBIG);
    return {};
}

}  // namespace

ManifestBeside LookUpManifestBeside(const std::string& part) {
    std::string path = ManifestName(part);
    // The name with the part number is preferred; the name without it is used only when the first
    // is absent and it exists.
    if (!EntryExists(path) && EntryExists(ManifestNameLessNumber(part))) path = ManifestNameLessNumber(part);
    ManifestBeside beside{path, std::nullopt, UnfitAsManifest(path)};
    if (!beside.unusable.empty() || !EntryExists(beside.path)) return beside;
    try {
        // Text that does not parse gives the contents-wrong reason, and a failed read keeps its
        // own message; manifest then stays empty.
        beside.manifest = ParseManifest(ReadSmallFile(beside.path, kLargestManifest));
        if (!beside.manifest) beside.unusable = _(kManifestContentsWrong);
    } catch (const Exception& error) {
        beside.unusable = error.Message();
    }
    return beside;
}

std::optional<PartSetManifest> UsableOrNoted(const ManifestBeside& beside, CommandNotes& notes) {
    // The reason is noted, and an unusable manifest still yields nothing.
    if (!beside.unusable.empty()) notes.Note(ManifestUnreadableText(beside.path, beside.unusable));
    return beside.manifest;
}

}  // namespace skarvel
