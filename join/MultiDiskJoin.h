#pragma once
// The join of parts that lie on several disks: the part total comes from the window, and
// before each part after the first the prompt asks where that part is.

#include <string>

#include "join/JoinEngine.h"

namespace skarvel {

inline constexpr const char* kNextDiskQuestion = "Укажите место размещения файла: ";

// Copies up to the part total's parts into the joined file, asking for each after the first
// in a folder that starts as the first part's. A cancelled question sets the prompt result
// 2 and ends the join with the parts copied so far.
JoinOutcome JoinFromSeveralDisks(const std::string& firstPart, const std::string& joinedPath, JoinWindow& window);

}  // namespace skarvel
