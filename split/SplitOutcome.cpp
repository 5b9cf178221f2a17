// SPDX-License-Identifier: GPL-3.0-or-later
#include "split/SplitOutcome.h"

#include "parts/PathComponents.h"

namespace skarvel {

std::string PartsExistQuestion(const std::string& sourcePath) {
    return "Части файла " + FileNameComponent(sourcePath) + " уже существуют. Заменить?";
}

std::string ManifestNotWrittenText(const std::string& manifestPath, const std::string& reason) {
    return "Файл контрольной суммы " + FileNameComponent(manifestPath) + " не записан: " + reason;
}

Report SplitReport(SplitOutcome outcome, const std::string& sourcePath) {
    switch (outcome) {
        case SplitOutcome::Done: return {ReportKind::Done, kSplitDoneText};
        case SplitOutcome::PartSizeInvalid: return {ReportKind::Warning, kPartSizeInvalidText};
        case SplitOutcome::Declined: return {ReportKind::Declined, PartsExistQuestion(sourcePath)};
        case SplitOutcome::Stopped: return {ReportKind::Stopped, kStoppedText};
    }
    return {ReportKind::Warning, kPartSizeInvalidText};
}

}  // namespace skarvel
