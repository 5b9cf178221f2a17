// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/RunProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/TempFolder.h"

// Passed to posix_spawnp so that the child gets this process's environment, including locale
// variables a test set with setenv.
extern char** environ;

namespace skarvel::testing {

StartedProgram::StartedProgram(const std::vector<std::string>& argv, const std::string& folder,
                               const std::string& standardOutput)
    : capture_(std::make_unique<TempFolder>()) {
    // With no path given, standard output goes to "out" in the capture folder, which is the only
    // case in which Wait reads it back.
    outPath_ = standardOutput.empty() ? *capture_ / "out" : standardOutput;
    Start(argv, folder, -1);
}

StartedProgram::StartedProgram(const std::vector<std::string>& argv, const std::string& folder, int standardOutput)
    : capture_(std::make_unique<TempFolder>()) {
    // Leaves outPath_ empty, so Wait gives no output text; the descriptor is only duplicated in
    // the child.
    Start(argv, folder, standardOutput);
}

void StartedProgram::Start(const std::vector<std::string>& argv, const std::string& folder, int standardOutput) {
    const std::string errPath = *capture_ / "err";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input is at end of file, so a program that reads it does not wait for input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (standardOutput >= 0) {
        posix_spawn_file_actions_adddup2(&actions, standardOutput, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the child in the order they were added, so a relative output path is
    // opened from the caller's directory, before the change of folder.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    // Searches PATH for args[0] and returns an error number instead of setting errno.
    const int spawned = posix_spawnp(&child_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + argv[0]);
}

StartedProgram::~StartedProgram() {
    // An unwaited child is killed and reaped, so a test that fails before Wait leaves no process
    // behind.
    if (waited_) return;
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
}

void StartedProgram::Signal(int signal) const { ::kill(child_, signal); }

ProgramResult StartedProgram::Wait() {
    int status = 0;
    ::waitpid(child_, &status, 0);
    waited_ = true;
    ProgramResult result;
    // A signal's end maps as shells report it: SIGKILL (9) gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (!outPath_.empty() && outPath_ == *capture_ / "out") result.out = ReadFile(outPath_);
    result.err = ReadFile(*capture_ / "err");
    return result;
}

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& folder,
                         const std::string& standardOutput) {
    return StartedProgram(argv, folder, standardOutput).Wait();
}

}  // namespace skarvel::testing
