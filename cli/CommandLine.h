// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line as getopt_long(3) reads it: a command, its options (before or after the
// operands, `--` ending them) and its operands.

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace skarvel::cli {

enum class Command { Help, Version, Split, Join, Verify, Repair };

struct Invocation {
    Command command = Command::Help;
    bool force = false;       // -f, --force: replace existing parts or joined file
    bool quiet = false;       // -q, --quiet: no completion line
    bool noManifest = false;  // --no-manifest
    bool noCheck = false;     // --no-check: join although the manifest cannot be used
    bool goOn = false;        // -c, --continue: go on with an unfinished join of the set
    std::optional<std::string> parts{};         // -n, --parts N, as typed
    std::optional<std::string> recovery{};      // --recovery N or N%, as typed
    std::optional<std::string> targetFolder{};  // --to DIR
    std::vector<std::string> targetFolders{};   // split: every --to DIR, the disks in turn
    std::vector<std::string> operands{};
};

// A wrong call, said in one line without the program's name, in the user's language.
struct UsageError {
    std::string what;
};

std::variant<Invocation, UsageError> ParseCommandLine(int argc, char** argv);

}  // namespace skarvel::cli
