#pragma once
// How a join ends, and what the program tells of each ending, in the window and on the
// command line alike.

#include "base/Report.h"

namespace skarvel {

inline constexpr const char* kJoinDoneText = "Операция по соединению файлов выполнена!";
inline constexpr const char* kJoinCancelledText = "Операция по соединению файлов отменена!";
inline constexpr const char* kJoinedNameIsAPartText = "Имя собираемого файла совпадает с именем одной из частей!";

enum class JoinOutcome {
    Done,
    // The multi-disk join's question for a part was cancelled; what was joined stays.
    Cancelled,
    // Nothing was created: the joined file would be one of the parts it reads.
    JoinedNameIsAPart,
};

inline Report JoinReport(JoinOutcome outcome) {
    switch (outcome) {
        case JoinOutcome::Done: return {ReportKind::Done, kJoinDoneText};
        case JoinOutcome::Cancelled: return {ReportKind::Cancelled, kJoinCancelledText};
        case JoinOutcome::JoinedNameIsAPart: return {ReportKind::Warning, kJoinedNameIsAPartText};
    }
    return {ReportKind::Warning, kJoinedNameIsAPartText};
}

}  // namespace skarvel
