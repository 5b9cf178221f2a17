// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/JoinOutcome.h"

#include <climits>
#include <stdexcept>

#include "platform/PathCalls.h"

#include "set/RecoveryTexts.h"
#include "set/SetTexts.h"
#include "text/PathComponents.h"

namespace skarvel {

// Puts the translated completion text and the joined file's path into one line, so the command
// line gives both the outcome and where the file is.
std::string JoinDoneLine(const std::string& joinedPath) {
    return Formatted(_("%s Собранный файл: %s"), {_(kJoinDoneText), joinedPath});
}

std::string JoinedFileExistsQuestion(const std::string& joinedPath) {
    // A buffer of PATH_MAX bytes holds the link's target, read when `joinedPath` is itself a
    // symbolic link; the question then says that the link, not its target, is what gets replaced.
    char target[PATH_MAX];
    const ssize_t length = ReadlinkAt(joinedPath, target, sizeof target);
    if (length >= 0) {
        // The target read is not terminated, so the string is built from the `length` the call
        // gave.
        return Formatted(_("Файл %s уже существует (ссылка на %s, заменится сама ссылка). Заменить?"),
                         {FileNameComponent(joinedPath), std::string(target, static_cast<std::size_t>(length))});
    }
    // Not a link, or its target could not be read: the plain question, naming the file alone.
    return Formatted(_("Файл %s уже существует. Заменить?"), {FileNameComponent(joinedPath)});
}

std::string JoinedFileExistsQuestion(const std::string& joinedPath, const std::string& keptRefused) {
    // An empty reason gives the plain question; otherwise the reason why the unfinished join
    // cannot go on comes first, then one space, then the same question.
    if (keptRefused.empty()) return JoinedFileExistsQuestion(joinedPath);
    return Formatted(_("Незаконченное соединение в %s продолжить нельзя: %s."), {FileNameComponent(joinedPath), keptRefused}) +
           " " + JoinedFileExistsQuestion(joinedPath);
}

std::string PartBelowQuestion(const std::string& partName) {
    return Formatted(_("Перед выбранной частью есть часть файла %s. Начать соединение с неё?"), {partName});
}

// Maps each outcome to a report kind and its text; only Done carries a second line, the command
// line's completion line. Declined repeats the replace question with its reason, and
// PartBelowUnasked shows the question that no one could be asked.
Report JoinReport(const JoinResult& result, const std::string& joinedPath) {
    switch (result.outcome) {
        case JoinOutcome::Done: return {ReportKind::Done, _(kJoinDoneText), JoinDoneLine(joinedPath)};
        case JoinOutcome::Cancelled: return {ReportKind::Cancelled, _(kJoinCancelledText)};
        case JoinOutcome::JoinedNameIsAPart: return {ReportKind::Warning, _(kJoinedNameIsAPartText)};
        case JoinOutcome::Declined: return {ReportKind::Declined, JoinedFileExistsQuestion(joinedPath, result.keptRefused)};
        case JoinOutcome::PartBelowUnasked: return {ReportKind::Declined, PartBelowQuestion(result.part)};
        case JoinOutcome::Stopped: return {ReportKind::Stopped, _(kStoppedText)};
        case JoinOutcome::PartMissing: return {ReportKind::Warning, PartMissingText(result.part)};
        case JoinOutcome::PartShort: return {ReportKind::Warning, PartShortText(result.part)};
        case JoinOutcome::PartDoesNotFit: return {ReportKind::Warning, PartDoesNotFitText(result.part)};
        case JoinOutcome::SplitUnfinished: return {ReportKind::Warning, SplitUnfinishedText(result.part)};
        case JoinOutcome::SetFileIsNoPart: return {ReportKind::Warning, SetFileIsNoPartText(result.part)};
        case JoinOutcome::ChecksumMismatch: return {ReportKind::Warning, _(kChecksumMismatchText)};
        case JoinOutcome::JoinedFileShort: return {ReportKind::Warning, _(kJoinedFileShortText)};
        case JoinOutcome::CannotRebuild:
            return {ReportKind::Warning, TooFewRecoverySlicesText(result.missingSlices, result.recoverySlices)};
        case JoinOutcome::RebuiltPartWrong: return {ReportKind::Warning, RebuiltPartWrongText(result.part)};
    }
    // Every enumerator returns above, so this is reached only for a value outside the enumeration.
    throw std::logic_error("JoinReport: an outcome without a report");
}

std::string JoinUncheckedQuestion(const std::string& manifestPath, const std::string& reason) {
    return Formatted(_("Файл контрольной суммы %s не прочитан (%s). Соединить без проверки?"),
                     {FileNameComponent(manifestPath), reason});
}

std::string ManifestUnusableText(const std::string& manifestPath, const std::string& reason) {
    return Formatted(_("Файл контрольной суммы %s не прочитан (%s)!"), {FileNameComponent(manifestPath), reason});
}

std::optional<JoinResult> RefusalOf(const PartSetCheck& check, CommandNotes& notes) {
    // Each verdict other than Complete becomes the outcome of the same name, carrying the part the
    // check found at fault; only Complete goes on to the leftovers.
    switch (check.verdict) {
        case PartSetCheck::Verdict::PartMissing: return JoinResult{JoinOutcome::PartMissing, check.problemPart};
        case PartSetCheck::Verdict::PartShort: return JoinResult{JoinOutcome::PartShort, check.problemPart};
        case PartSetCheck::Verdict::PartDoesNotFit: return JoinResult{JoinOutcome::PartDoesNotFit, check.problemPart};
        case PartSetCheck::Verdict::SplitUnfinished: return JoinResult{JoinOutcome::SplitUnfinished, check.problemPart};
        case PartSetCheck::Verdict::Complete: break;
    }
    std::string leftovers;
    // Joins the leftover names with ", ": {"a.004", "a.005"} gives "a.004, a.005", one note in
    // all, and no note when there are none.
    for (const std::string& name : check.leftovers) leftovers += (leftovers.empty() ? "" : ", ") + name;
    if (!leftovers.empty()) notes.Note(LeftoverPartsText(leftovers));
    return std::nullopt;
}

}  // namespace skarvel
