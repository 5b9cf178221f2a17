#pragma once

#include <string>
#include <vector>

namespace skarvel::testing {

struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program with the arguments in `folder`, standard input empty, and waits for it.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& folder);

}  // namespace skarvel::testing
