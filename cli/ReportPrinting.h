#pragma once

#include "base/Report.h"

namespace skarvel::cli {

// Prints what the command tells: the completion on standard output, anything else on
// standard error. Returns the exit code of its kind.
int PrintReport(const Report& report);

}  // namespace skarvel::cli
