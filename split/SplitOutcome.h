// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a split ends, and what the program tells of each ending, in the window and on the
// command line alike.

#include <cstdint>
#include <string>

#include "base/Report.h"

namespace skarvel {

inline constexpr const char* kSplitDoneText = "Операция по разрезки файлов завершена!";
inline constexpr const char* kPartSizeInvalidText = "Размер частей файла указан неверно!";

enum class SplitOutcome {
    Done,
    // Nothing was written: the size is not above 0, or it would take more parts than the
    // part counter holds.
    PartSizeInvalid,
    // Nothing was written: parts of that name exist and the user would not replace them.
    Declined,
    // The user stopped it; the parts it wrote are removed.
    Stopped,
};

// The note of a split that leaves its manifest out because the name is taken by its input.
std::string ManifestNotWrittenText(const std::string& manifestPath);

// The question asked before parts of the source's name are written over, with how many
// parts of an earlier split are there.
std::string PartsExistQuestion(const std::string& sourcePath, std::int64_t partsThere);

// A declined split tells the question that was answered no.
Report SplitReport(SplitOutcome outcome, const std::string& declinedQuestion = "");

}  // namespace skarvel
