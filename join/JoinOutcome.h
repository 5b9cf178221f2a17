#pragma once
// How a join ends, and what the program tells of each ending, in the window and on the
// command line alike.

#include <string>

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
    // Nothing was written: the joined file exists and the user would not replace it.
    Declined,
    // The user stopped it; the joined file is removed.
    Stopped,
};

// The question asked before an existing joined file is replaced.
std::string JoinedFileExistsQuestion(const std::string& joinedPath);

Report JoinReport(JoinOutcome outcome, const std::string& joinedPath);

}  // namespace skarvel
