// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/JoinOutcome.h"

#include "parts/Manifest.h"
#include "parts/PathComponents.h"

namespace skarvel {

std::string JoinDoneLine(const std::string& joinedPath) {
    return Formatted(_("%s Собранный файл: %s"), {_(kJoinDoneText), joinedPath});
}

std::string JoinedFileExistsQuestion(const std::string& joinedPath) {
    return Formatted(_("Файл %s уже существует. Заменить?"), {FileNameComponent(joinedPath)});
}

std::string PartBelowQuestion(const std::string& partName) {
    return Formatted(_("Перед выбранной частью есть часть файла %s. Начать соединение с неё?"), {partName});
}

std::string PartMissingText(const std::string& partName) {
    return Formatted(_("Не найдена часть файла: %s!"), {partName});
}

std::string PartDoesNotFitText(const std::string& partName) {
    return Formatted(_("Часть файла %s не подходит к остальным частям!"), {partName});
}

std::string PartShortText(const std::string& partName) {
    return Formatted(_("Часть файла %s неполная!"), {partName});
}

Report JoinReport(const JoinResult& result, const std::string& joinedPath) {
    switch (result.outcome) {
        case JoinOutcome::Done: return {ReportKind::Done, _(kJoinDoneText), JoinDoneLine(joinedPath)};
        case JoinOutcome::Cancelled: return {ReportKind::Cancelled, _(kJoinCancelledText)};
        case JoinOutcome::JoinedNameIsAPart: return {ReportKind::Warning, _(kJoinedNameIsAPartText)};
        case JoinOutcome::Declined: return {ReportKind::Declined, JoinedFileExistsQuestion(joinedPath)};
        case JoinOutcome::PartBelowUnasked: return {ReportKind::Declined, PartBelowQuestion(result.part)};
        case JoinOutcome::Stopped: return {ReportKind::Stopped, _(kStoppedText)};
        case JoinOutcome::PartMissing: return {ReportKind::Warning, PartMissingText(result.part)};
        case JoinOutcome::PartShort: return {ReportKind::Warning, PartShortText(result.part)};
        case JoinOutcome::PartDoesNotFit: return {ReportKind::Warning, PartDoesNotFitText(result.part)};
        case JoinOutcome::ChecksumMismatch: return {ReportKind::Warning, _(kChecksumMismatchText)};
        case JoinOutcome::JoinedFileShort: return {ReportKind::Warning, _(kJoinedFileShortText)};
    }
    return {ReportKind::Warning, _(kJoinedNameIsAPartText)};
}

std::string JoinUncheckedQuestion(const std::string& manifestPath, const std::string& reason) {
    return Formatted(_("Файл контрольной суммы %s не прочитан (%s). Соединить без проверки?"),
                     {FileNameComponent(manifestPath), reason});
}

std::string ManifestUnusableText(const std::string& manifestPath, const std::string& reason) {
    return Formatted(_("Файл контрольной суммы %s не прочитан (%s)!"), {FileNameComponent(manifestPath), reason});
}

std::string ManifestUnreadableText(const std::string& manifestPath, const std::string& reason) {
    return Formatted(_("Файл контрольной суммы %s не прочитан (%s); соединение без проверки"),
                     {FileNameComponent(manifestPath), reason});
}

std::string LeftoverPartsText(const std::string& partNames) {
    return Formatted(_("Части после конца набора не соединены: %s"), {partNames});
}

std::string ChecksumValuesText(std::int64_t expectedSize, std::uint32_t expectedCrc, std::int64_t foundSize,
                               std::uint32_t foundCrc) {
    return Formatted(_("Ожидалось: размер %s, CRC-32 %s; получено: размер %s, CRC-32 %s"),
                     {std::to_string(expectedSize), Crc32Text(expectedCrc), std::to_string(foundSize), Crc32Text(foundCrc)});
}

}  // namespace skarvel
