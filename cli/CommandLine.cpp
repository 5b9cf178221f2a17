// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLine.h"

#include <getopt.h>

#include <cstring>
#include <map>

#include "base/Translation.h"

namespace skarvel::cli {
namespace {

// Values from 1000 up cannot clash with the character codes that short options return, so the
// switch can tell long-only options apart.
enum LongOnly : int { kNoManifest = 1000, kNoCheck, kTo, kVersion, kRecovery };

// How each command is spelled for getopt_long, with the inclusive bounds on how many operands it
// takes.
struct CommandSyntax {
    const char* shortOptions;   // with a leading ":" so that a missing argument is told apart
    std::vector<option> longOptions;
    std::size_t fewestOperands;
    std::size_t mostOperands;
};

const option kHelp{"help", no_argument, nullptr, 'h'};
const option kForce{"force", no_argument, nullptr, 'f'};
const option kQuiet{"quiet", no_argument, nullptr, 'q'};
const option kEnd{nullptr, 0, nullptr, 0};

// Built once on first use: each command name maps to its Command and syntax. Each long-option list
// ends in kEnd, the all-zero entry that getopt_long needs.
const std::map<std::string, std::pair<Command, CommandSyntax>>& Commands() {
    static const std::map<std::string, std::pair<Command, CommandSyntax>> commands{
        {"split",
         {Command::Split,
          {":hfqn:",
           {kHelp, kForce, kQuiet, {"parts", required_argument, nullptr, 'n'},
            {"no-manifest", no_argument, nullptr, kNoManifest}, {"recovery", required_argument, nullptr, kRecovery},
            {"to", required_argument, nullptr, kTo}, kEnd},
           1, 2}}},
        {"join",
         {Command::Join,
          {":hfqc",
           {kHelp, kForce, kQuiet, {"continue", no_argument, nullptr, 'c'}, {"to", required_argument, nullptr, kTo},
            {"no-check", no_argument, nullptr, kNoCheck}, kEnd},
           1, 2}}},
        {"verify", {Command::Verify, {":hq", {kHelp, kQuiet, kEnd}, 1, 1}}},
        {"repair", {Command::Repair, {":hq", {kHelp, kQuiet, kEnd}, 1, 1}}},
    };
    return commands;
}

// getopt's own complaint about the option it just looked at; in English in coreutils' words.
std::string OptionComplaint(int result, char** words) {
    // By now optind has moved past the word at fault. A short option may sit in a cluster such as
    // "-qx", so for one of those optopt names the letter, while a long one is quoted as the whole
    // word.
    const std::string word = words[optind - 1];
    const std::string letter(1, static_cast<char>(optopt));
    const bool longOption = word.starts_with("--");
    // ':' comes back only for a missing argument, because every option string here starts with
    // ':'. Any other result counts as an unknown option.
    if (result == ':') {
        if (longOption) return Formatted(_("параметру «%s» нужно значение"), {word});
        return Formatted(_("параметру нужно значение -- «%s»"), {letter});
    }
    if (longOption) return Formatted(_("неизвестный параметр «%s»"), {word});
    return Formatted(_("неверный параметр -- «%s»"), {letter});
}

std::variant<Invocation, UsageError> ParseCommand(Command command, const CommandSyntax& syntax, int argc,
                                                  char** argv) {
    Invocation invocation;
    invocation.command = command;
    optind = 0;  // 0 starts getopt afresh, as for a new argument vector
    // Turns off getopt's own message, so that OptionComplaint's translated line is the only one.
    opterr = 0;
    for (int result; (result = getopt_long(argc, argv, syntax.shortOptions, syntax.longOptions.data(), nullptr)) != -1;) {
        switch (result) {
            // `-h` anywhere turns the call into help at once; the words after it are not checked.
            case 'h': invocation.command = Command::Help; return invocation;
            case 'f': invocation.force = true; break;
            case 'q': invocation.quiet = true; break;
            case 'c': invocation.goOn = true; break;
            case 'n': invocation.parts = optarg; break;
            case kNoManifest: invocation.noManifest = true; break;
            case kRecovery:
                // A second `--recovery` is refused instead of the last one winning.
                if (invocation.recovery) return UsageError{_("параметр «--recovery» указан больше одного раза")};
                invocation.recovery = optarg;
                break;
            case kNoCheck: invocation.noCheck = true; break;
            case kTo:
                // A split takes a folder a disk.
                if (invocation.targetFolder && command != Command::Split) {
                    return UsageError{_("параметр «--to» указан больше одного раза")};
                }
                // `--to ""` is refused, since an empty folder names no place to write.
                if (*optarg == '\0') return UsageError{_("параметру «--to» нужна папка")};
                // targetFolder keeps the first `--to` and targetFolders keeps all of them in
                // order: `split --to A --to B` gives A, and then [A, B].
                if (!invocation.targetFolder) invocation.targetFolder = optarg;
                invocation.targetFolders.push_back(optarg);
                break;
            default: return UsageError{OptionComplaint(result, argv)};
        }
    }
    // GNU getopt_long moves the operands after the options, so every word from optind on is an
    // operand.
    invocation.operands.assign(argv + optind, argv + argc);
    if (invocation.operands.size() < syntax.fewestOperands) return UsageError{_("не хватает операнда")};
    if (invocation.operands.size() > syntax.mostOperands) {
        // Names the first word past the limit: `verify a b` complains about "b".
        return UsageError{Formatted(_("лишний операнд «%s»"), {invocation.operands[syntax.mostOperands]})};
    }
    // `--parts` cannot come with a second operand, which would be the size.
    if (invocation.parts && invocation.operands.size() > 1) {
        return UsageError{_("SIZE и --parts нельзя указывать вместе")};
    }
    if (invocation.recovery && invocation.noManifest) {
        return UsageError{_("--recovery и --no-manifest нельзя указывать вместе")};
    }
    return invocation;
}

}  // namespace

std::variant<Invocation, UsageError> ParseCommandLine(int argc, char** argv) {
    // The options before the command: only the ones of the program itself.
    static const option kProgramOptions[] = {kHelp, {"version", no_argument, nullptr, kVersion}, kEnd};
    optind = 0;  // 0 starts getopt afresh, as for a new argument vector
    opterr = 0;
    // The leading '+' stops at the first word that is not an option, the command name, so the
    // command's own options are left for ParseCommand.
    for (int result; (result = getopt_long(argc, argv, "+:h", kProgramOptions, nullptr)) != -1;) {
        if (result == 'h') return Invocation{.command = Command::Help};
        if (result == kVersion) return Invocation{.command = Command::Version};
        // Any result other than help or version ends the parse as a usage error.
        return UsageError{OptionComplaint(result, argv)};
    }
    // Only program options were given, or none at all, and no command follows.
    if (optind >= argc) return UsageError{_("не указана команда")};
    const std::string name = argv[optind];
    const auto found = Commands().find(name);
    if (found == Commands().end()) return UsageError{Formatted(_("неизвестная команда «%s»"), {name})};
    // The command's words start at its own name, which takes the program name's place as argument
    // 0, where getopt never looks.
    const auto& [command, syntax] = found->second;
    // The command's own words, with its name standing where getopt expects the program's.
    return ParseCommand(command, syntax, argc - optind, argv + optind);
}

}  // namespace skarvel::cli
