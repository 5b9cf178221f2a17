#pragma once
// How a split ends, and what the program tells of each ending, in the window and on the
// command line alike.

#include "base/Report.h"

namespace skarvel {

inline constexpr const char* kSplitDoneText = "Операция по разрезки файлов завершена!";
inline constexpr const char* kPartSizeInvalidText = "Размер частей файла указан неверно!";

enum class SplitOutcome {
    Done,
    // Nothing was written: the size is not above 0, or it would take more parts than the
    // part counter holds.
    PartSizeInvalid,
};

inline Report SplitReport(SplitOutcome outcome) {
    if (outcome == SplitOutcome::Done) return {ReportKind::Done, kSplitDoneText};
    return {ReportKind::Warning, kPartSizeInvalidText};
}

}  // namespace skarvel
