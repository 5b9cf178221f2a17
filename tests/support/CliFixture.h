// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs skarvel-cli in a temporary folder, as a script would.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace skarvel::testing {

// Each test gets a TempFolder of its own, created with the fixture, and every Cli call runs the
// program with that folder as its working folder.
class CliFixture : public ::testing::Test {
protected:
    static std::vector<std::string> CommandLine(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{SKARVEL_CLI_PATH};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return argv;
    }

    // The command line is the program's path followed by the arguments as given; standardOutput
    // goes to RunProgram unchanged and is empty by default.
    ProgramResult Cli(const std::vector<std::string>& arguments, const std::string& standardOutput = "") {
        return RunProgram(CommandLine(arguments), folder.Path().string(), standardOutput);
    }

    TempFolder folder;
};

}  // namespace skarvel::testing
