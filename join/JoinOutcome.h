// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a join ends, and the texts of the join and of verify: what the program asks and tells,
// in the window and on the command line alike.

#include <cstdint>
#include <string>

#include "base/Report.h"
#include "base/Translation.h"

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
    // The user stopped it; the joined file is removed.
    Stopped,
    // Nothing was written: the manifest's set lacks this part, or this part does not fit in.
    PartMissing,
    PartShort,
    PartDoesNotFit,
    // The joined file's size or CRC-32 is not the manifest's; the file is kept.
    ChecksumMismatch,
    // The multi-disk join's file is smaller than the manifest's size: fewer parts were joined
    // than the set has. The file is kept.
    JoinedFileShort,
};

struct JoinResult {
    JoinOutcome outcome = JoinOutcome::Done;
    std::string part = {};  // the file name of the part that is missing, does not fit, or lies below
};


// The command line's completion line: the box's text and the joined file's name.
std::string JoinDoneLine(const std::string& joinedPath);

// The question asked before an existing joined file is replaced.
std::string JoinedFileExistsQuestion(const std::string& joinedPath);
// The question asked when the part numbered just below the picked one is there.
std::string PartBelowQuestion(const std::string& partName);
std::string PartMissingText(const std::string& partName);
std::string PartDoesNotFitText(const std::string& partName);
std::string PartShortText(const std::string& partName);
inline constexpr const char* kJoinedFileShortText =
    N_("Собранный файл короче, чем указано в файле контрольной суммы: соединены не все части!");
// verify reads only the parts: its sum is theirs.
inline constexpr const char* kPartsChecksumMismatchText = N_("Контрольная сумма частей файла не совпадает!");

Report JoinReport(const JoinResult& result, const std::string& joinedPath);

// A manifest that is there but cannot be used: the question before a join without its check,
// verify's warning, and the note of a join that found it only once everything was written.
std::string JoinUncheckedQuestion(const std::string& manifestPath, const std::string& reason);
std::string ManifestUnusableText(const std::string& manifestPath, const std::string& reason);
std::string ManifestUnreadableText(const std::string& manifestPath, const std::string& reason);
// The reasons of a manifest that holds no bytes, and of one that was read but is none.
inline constexpr const char* kManifestEmpty = N_("файл пуст");
inline constexpr const char* kManifestContentsWrong = N_("неверное содержимое");

// The notes of the command line beside its outcome.
std::string LeftoverPartsText(const std::string& partNames);
std::string ChecksumValuesText(std::int64_t expectedSize, std::uint32_t expectedCrc, std::int64_t foundSize,
                               std::uint32_t foundCrc);

}  // namespace skarvel
