// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace skarvel::cli {

inline constexpr const char* kProgramName = "skarvel-cli";

// --help: the usage on standard output.
int ShowHelp();
// --version: the program's name and version on standard output.
int ShowVersion();
// A wrong call: what is wrong and where to read more, on standard error.
int ShowUsageError(const std::string& what);

}  // namespace skarvel::cli
