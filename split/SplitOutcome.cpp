// SPDX-License-Identifier: GPL-3.0-or-later
#include "split/SplitOutcome.h"

#include <stdexcept>

#include "text/PathComponents.h"

namespace skarvel {

std::string PartsExistQuestion(const std::string& sourcePath, std::int64_t partsThere) {
    return Formatted(_("Части файла %s уже существуют (%s). Заменить?"),
                     {FileNameComponent(sourcePath), std::to_string(partsThere)});
}

std::string ManifestNotWrittenText(const std::string& manifestPath, const std::string& reason) {
    return Formatted(_("Файл контрольной суммы %s не записан: %s"), {FileNameComponent(manifestPath), reason});
}

Report SplitReport(SplitOutcome outcome, const std::string& declinedQuestion) {
    switch (outcome) {
        case SplitOutcome::Done: return {ReportKind::Done, _(kSplitDoneText)};
        case SplitOutcome::PartSizeInvalid: return {ReportKind::Warning, _(kPartSizeInvalidText)};
        case SplitOutcome::Declined: return {ReportKind::Declined, declinedQuestion};
        case SplitOutcome::Stopped: return {ReportKind::Stopped, _(kStoppedText)};
    }
    throw std::logic_error("SplitReport: an outcome without a report");
}

}  // namespace skarvel
