// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/JoinOutcome.h"

#include "parts/Manifest.h"
#include "parts/PathComponents.h"

namespace skarvel {

std::string JoinDoneLine(const std::string& joinedPath) {
    return std::string(kJoinDoneText) + " Собранный файл: " + joinedPath;
}

std::string JoinedFileExistsQuestion(const std::string& joinedPath) {
    return "Файл " + FileNameComponent(joinedPath) + " уже существует. Заменить?";
}

std::string PartBelowQuestion(const std::string& partName) {
    return "Перед выбранной частью есть часть файла " + partName + ". Начать соединение с неё?";
}

std::string PartMissingText(const std::string& partName) { return "Не найдена часть файла: " + partName + "!"; }

std::string PartDoesNotFitText(const std::string& partName) {
    return "Часть файла " + partName + " не подходит к остальным частям!";
}

std::string PartShortText(const std::string& partName) { return "Часть файла " + partName + " неполная!"; }

Report JoinReport(const JoinResult& result, const std::string& joinedPath) {
    switch (result.outcome) {
        case JoinOutcome::Done: return {ReportKind::Done, kJoinDoneText, JoinDoneLine(joinedPath)};
        case JoinOutcome::Cancelled: return {ReportKind::Cancelled, kJoinCancelledText};
        case JoinOutcome::JoinedNameIsAPart: return {ReportKind::Warning, kJoinedNameIsAPartText};
        case JoinOutcome::Declined: return {ReportKind::Declined, JoinedFileExistsQuestion(joinedPath)};
        case JoinOutcome::PartBelowUnasked: return {ReportKind::Declined, PartBelowQuestion(result.part)};
        case JoinOutcome::Stopped: return {ReportKind::Stopped, kStoppedText};
        case JoinOutcome::PartMissing: return {ReportKind::Warning, PartMissingText(result.part)};
        case JoinOutcome::PartShort: return {ReportKind::Warning, PartShortText(result.part)};
        case JoinOutcome::PartDoesNotFit: return {ReportKind::Warning, PartDoesNotFitText(result.part)};
        case JoinOutcome::ChecksumMismatch: return {ReportKind::Warning, kChecksumMismatchText};
        case JoinOutcome::JoinedFileShort: return {ReportKind::Warning, kJoinedFileShortText};
    }
    return {ReportKind::Warning, kJoinedNameIsAPartText};
}

namespace {

std::string ManifestNotReadText(const std::string& manifestPath, const std::string& reason) {
    return "Файл контрольной суммы " + FileNameComponent(manifestPath) + " не прочитан (" + reason + ")";
}

}  // namespace

std::string JoinUncheckedQuestion(const std::string& manifestPath, const std::string& reason) {
    return ManifestNotReadText(manifestPath, reason) + ". Соединить без проверки?";
}

std::string ManifestUnusableText(const std::string& manifestPath, const std::string& reason) {
    return ManifestNotReadText(manifestPath, reason) + "!";
}

std::string ManifestUnreadableText(const std::string& manifestPath, const std::string& reason) {
    return ManifestNotReadText(manifestPath, reason) + "; соединение без проверки";
}

std::string LeftoverPartsText(const std::string& partNames) {
    return "Части после конца набора не соединены: " + partNames;
}

std::string ChecksumValuesText(std::int64_t expectedSize, std::uint32_t expectedCrc, std::int64_t foundSize,
                               std::uint32_t foundCrc) {
    return "Ожидалось: размер " + std::to_string(expectedSize) + ", CRC-32 " + Crc32Text(expectedCrc) +
           "; получено: размер " + std::to_string(foundSize) + ", CRC-32 " + Crc32Text(foundCrc);
}

}  // namespace skarvel
