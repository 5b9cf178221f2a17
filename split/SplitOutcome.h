// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a split ends, and what the program tells of each ending, in the window and on the
// command line alike.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Report.h"
#include "base/Translation.h"

namespace skarvel {

inline constexpr const char* kSplitDoneText = N_("Операция по разрезки файлов завершена!");
inline constexpr const char* kPartSizeInvalidText = N_("Размер частей файла указан неверно!");

enum class SplitOutcome {
    Done,
    // Nothing was written: the size is not above 0, or it would take more parts than the
    // part counter holds.
    PartSizeInvalid,
    // Nothing was written: parts of that name exist and the user would not replace them.
    Declined,
    // Nothing was written: the source is at one of its own part names, which the split would
    // write over before reading it.
    SourceIsAPart,
    // The user stopped it; the parts it wrote are removed.
    Stopped,
    // Nothing was written: the disks cannot hold the set, missing the bytes said.
    NoRoom,
    // Nothing was written: a part of the size said fits on none of the disks given, so that
    // more of them would not help.
    PartLargerThanDisks,
    // Nothing was written: a folder was given twice as a disk (the first of `disks`).
    FolderGivenTwice,
    // A split onto several disks whose next disk the user did not give: the disks written
    // keep what they hold.
    Cancelled,
};

// What a split onto several disks left on one of them: its folder and the first and last of
// its parts and volumes' names.
struct DiskWritten {
    std::string folder;
    std::vector<std::string> files;
};

struct SplitResult {
    SplitOutcome outcome;
    std::int64_t missingBytes = 0;        // NoRoom; PartLargerThanDisks: the part's size
    std::vector<DiskWritten> disks = {};  // Cancelled; FolderGivenTwice: that folder

    SplitResult(SplitOutcome ended) : outcome(ended) {}  // NOLINT: an outcome alone is a result
    SplitResult(SplitOutcome ended, std::int64_t missing) : outcome(ended), missingBytes(missing) {}
    // Most callers ask only how it ended.
    operator SplitOutcome() const { return outcome; }  // NOLINT
};

// A part size cut down on FAT.
inline constexpr const char* kPartsCutForFatText =
    N_("Размер частей уменьшен до 4294967295 байт: больший файл на диске FAT не помещается");

// Why a manifest is left out when its name leads to the source or a part.
inline constexpr const char* kManifestIsAnInputText = N_("это имя исходного файла или одной из частей");

// The note of a split whose parts are whole but whose manifest is not written, and why.
std::string ManifestNotWrittenText(const std::string& manifestPath, const std::string& reason);

// The question asked before parts of the source's name are written over, with how many
// parts of an earlier split are there and the first of them that is a link, with where it
// leads.
std::string PartsExistQuestion(const std::string& sourcePath, std::int64_t partsThere,
                               const std::optional<std::pair<std::string, std::string>>& link = std::nullopt);

// The note of a part of an earlier set that could not be removed after the new one was whole.
std::string LeftoverNotRemovedText(const std::string& partPath, const std::string& reason);
// The same for its manifest or a recovery file, on a disk that the new set leaves empty.
std::string EarlierSetFileNotRemovedText(const std::string& path, const std::string& reason);

// A declined split tells the question that was answered no; a refused one names its source.
Report SplitReport(const SplitResult& result, const std::string& declinedQuestion = "", const std::string& sourcePath = "");

}  // namespace skarvel
