// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace skarvel::testing {

class TempFolder;

struct ProgramResult {
    int exitCode = -1;  // 128 + the signal's number for a program a signal ended
    std::string out;
    std::string err;
};

// A program started in `folder` with standard input empty; its output is caught in files.
// `standardOutput`, when given, is where its standard output goes instead (say /dev/full).
class StartedProgram {
public:
    StartedProgram(const std::vector<std::string>& argv, const std::string& folder,
                   const std::string& standardOutput = "");
    // The same with standard output on a descriptor of the caller's (a pipe, say).
    StartedProgram(const std::vector<std::string>& argv, const std::string& folder, int standardOutput);
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    void Signal(int signal) const;
    ProgramResult Wait();

private:
    void Start(const std::vector<std::string>& argv, const std::string& folder, int standardOutput);

    std::unique_ptr<TempFolder> capture_;
    std::string outPath_;
    pid_t child_ = 0;
    bool waited_ = false;
};

// Runs the program with the arguments in `folder`, standard input empty, and waits for it.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& folder,
                         const std::string& standardOutput = "");

}  // namespace skarvel::testing
