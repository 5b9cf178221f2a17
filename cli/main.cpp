// SPDX-License-Identifier: GPL-3.0-or-later
// skarvel-cli: the splitter's engines for scripts. Each command prints the window's texts:
// the outcome on standard output, warnings and errors on standard error.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "base/Errors.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/ReportPrinting.h"
#include "cli/StopSignals.h"
#include "cli/Usage.h"
#include "platform/Language.h"

namespace {

using namespace skarvel::cli;

int Run(const Invocation& invocation) {
    StopSignals signals;
    switch (invocation.command) {
        case Command::Help: return ShowHelp();
        case Command::Version: return ShowVersion();
        case Command::Split: return RunSplit(invocation, signals);
        case Command::Join: return RunJoin(invocation, signals);
        case Command::Verify: return RunVerify(invocation, signals);
        case Command::Repair: return RunRepair(invocation, signals);
    }
    return kUsage;
}

// What reached standard output must have been written, as coreutils' programs make sure:
// a full disk or a closed pipe behind it is an error of the run.
int CheckStandardOutput(int exitCode) {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return exitCode;
    PrintProblem(std::string("write error: ") + std::strerror(errno));
    return kPlatformError;
}

}  // namespace

int main(int argc, char** argv) {
    // A file over the size limit, or an output that is gone, is an error of the write that met
    // it, with its message and the usual clean-up, never a death by signal.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    skarvel::UseLanguage(skarvel::LanguageOfEnvironment());
    const auto parsed = ParseCommandLine(argc, argv);
    if (const auto* wrong = std::get_if<UsageError>(&parsed)) return ShowUsageError(wrong->what);
    int exitCode = kPlatformError;
    try {
        exitCode = Run(std::get<Invocation>(parsed));
    } catch (const std::exception& error) {
        std::fflush(stdout);
        PrintProblem(skarvel::WithClosingFullStop(error.what()));
    }
    return CheckStandardOutput(exitCode);
}
