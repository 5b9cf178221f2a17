#pragma once

#include <string>
#include <vector>

namespace skarvel::cli {

// Each takes the arguments after the command's name and returns the exit code.
int RunSplit(const std::vector<std::string>& arguments);
int RunJoin(const std::vector<std::string>& arguments);

// Prints the usage; to standard output when asked for, else to standard error.
int ShowUsage(bool asked);

}  // namespace skarvel::cli
