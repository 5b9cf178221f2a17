// SPDX-License-Identifier: GPL-3.0-or-later
#include "split/SplitOutcome.h"

#include "parts/PathComponents.h"

namespace skarvel {

std::string PartsExistQuestion(const std::string& sourcePath, std::int64_t partsThere) {
    return "Части файла " + FileNameComponent(sourcePath) + " уже существуют (" + std::to_string(partsThere) +
           "). Заменить?";
}

std::string ManifestNotWrittenText(const std::string& manifestPath, const std::string& reason) {
    return "Файл контрольной суммы " + FileNameComponent(manifestPath) + " не записан: " + reason;
}

Report SplitReport(SplitOutcome outcome, const std::string& declinedQuestion) {
    switch (outcome) {
        case SplitOutcome::Done: return {ReportKind::Done, kSplitDoneText};
        case SplitOutcome::PartSizeInvalid: return {ReportKind::Warning, kPartSizeInvalidText};
        case SplitOutcome::Declined: return {ReportKind::Declined, declinedQuestion};
        case SplitOutcome::Stopped: return {ReportKind::Stopped, kStoppedText};
    }
    return {ReportKind::Warning, kPartSizeInvalidText};
}

}  // namespace skarvel
