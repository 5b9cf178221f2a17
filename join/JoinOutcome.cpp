#include "join/JoinOutcome.h"

#include "parts/PathComponents.h"

namespace skarvel {

std::string JoinedFileExistsQuestion(const std::string& joinedPath) {
    return "Файл " + FileNameComponent(joinedPath) + " уже существует. Заменить?";
}

Report JoinReport(JoinOutcome outcome, const std::string& joinedPath) {
    switch (outcome) {
        case JoinOutcome::Done: return {ReportKind::Done, kJoinDoneText};
        case JoinOutcome::Cancelled: return {ReportKind::Cancelled, kJoinCancelledText};
        case JoinOutcome::JoinedNameIsAPart: return {ReportKind::Warning, kJoinedNameIsAPartText};
        case JoinOutcome::Declined: return {ReportKind::Declined, JoinedFileExistsQuestion(joinedPath)};
        case JoinOutcome::Stopped: return {ReportKind::Stopped, kStoppedText};
    }
    return {ReportKind::Warning, kJoinedNameIsAPartText};
}

}  // namespace skarvel
