// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a join ends, and the texts of the join and of verify: what the program asks and tells,
// in the window and on the command line alike.

#include <cstdint>
#include <optional>
#include <string>

#include "base/Report.h"
#include "base/Translation.h"
#include "frontend/CommandNotes.h"
#include "set/SetCheck.h"

namespace skarvel {

inline constexpr const char* kJoinDoneText = N_("Операция по соединению файлов выполнена!");
inline constexpr const char* kJoinCancelledText = N_("Операция по соединению файлов отменена!");
inline constexpr const char* kJoinedNameIsAPartText = N_("Имя собираемого файла совпадает с именем одной из частей!");
inline constexpr const char* kChecksumMismatchText = N_("Контрольная сумма собранного файла не совпадает!");
// The multi-disk join's question, followed by the name of the part it needs.
inline constexpr const char* kNextDiskQuestion = N_("Укажите место размещения файла: ");

enum class JoinOutcome {
    Done,
    // The multi-disk join's question for a part was cancelled; what was joined stays.
    Cancelled,
    // Nothing was created: the joined file would be one of the parts it reads.
    JoinedNameIsAPart,
    // Nothing was written: the joined file exists and the user would not replace it.
    Declined,
    // Nothing was written: the part just below the picked one is there, and no one could be
    // asked where to start.
    PartBelowUnasked,
    // The user stopped it; the joined file is removed, unless parts of it are whole on the
    // device, which stay with their note for a join that goes on.
    Stopped,
    // Nothing was written: the manifest's set lacks this part, or this part does not fit in.
    PartMissing,
    PartShort,
    PartDoesNotFit,
    // Nothing was written: the set's manifest was never finished, its split did not end.
    SplitUnfinished,
    // Nothing was written: the file picked is the set's manifest or recovery file, no part.
    SetFileIsNoPart,
    // The joined file's size or CRC-32 is not the manifest's; the file is kept.
    ChecksumMismatch,
    // The multi-disk join's file is smaller than the manifest's size: fewer parts were joined
    // than the set has. The file is kept.
    JoinedFileShort,
    // More slices of the set are missing or damaged than its recovery files hold: refused
    // before anything was written where the parts' sizes told it, else the joined file is
    // removed.
    CannotRebuild,
    // A part rebuilt from the recovery files is not the recorded one; the joined file is
    // removed.
    RebuiltPartWrong,
};

struct JoinResult {
    JoinOutcome outcome = JoinOutcome::Done;
    // The file name of the part that is missing, does not fit, lies below or was rebuilt
    // wrong; the file the unfinished split cut; the first part to pick instead of a set's file.
    std::string part = {};
    // CannotRebuild: the slices missing and those the recovery files hold.
    std::uint32_t missingSlices = 0;
    std::uint32_t recoverySlices = 0;
    // Declined: why the joined file's unfinished join could not go on, when it could not.
    std::string keptRefused = {};
};


// The command line's completion line: the box's text and the joined file's name.
std::string JoinDoneLine(const std::string& joinedPath);

// The question asked before an existing joined file is replaced.
std::string JoinedFileExistsQuestion(const std::string& joinedPath);
// The same after the reason why the unfinished join in the file cannot go on, when there is one.
std::string JoinedFileExistsQuestion(const std::string& joinedPath, const std::string& keptRefused);
// The question asked when the part numbered just below the picked one is there.
std::string PartBelowQuestion(const std::string& partName);
inline constexpr const char* kJoinedFileShortText =
    N_("Собранный файл короче, чем указано в файле контрольной суммы: соединены не все части!");
// verify reads only the parts: its sum is theirs.
inline constexpr const char* kPartsChecksumMismatchText = N_("Контрольная сумма частей файла не совпадает!");

Report JoinReport(const JoinResult& result, const std::string& joinedPath);

// A manifest that is there but cannot be used: the question before a join without its check,
// and verify's warning.
std::string JoinUncheckedQuestion(const std::string& manifestPath, const std::string& reason);
std::string ManifestUnusableText(const std::string& manifestPath, const std::string& reason);

// The refusal of a set that misses a part or holds one that does not fit; nothing for a
// complete set, whose leftovers are noted then, in one line.
std::optional<JoinResult> RefusalOf(const PartSetCheck& check, CommandNotes& notes);

}  // namespace skarvel
