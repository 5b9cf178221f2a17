// skarvel-cli: the splitter's engines for scripts. Each command prints the window's texts:
// the outcome on standard output, warnings and errors on standard error.

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "platform/Errors.h"
#include "version/Version.h"

int main(int argc, char** argv) {
    using namespace skarvel::cli;
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("skarvel-cli %s\n", SKARVEL_VERSION);
        return kSucceeded;
    }
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty()) return ShowUsage(false);
    for (const std::string& word : words) {
        if (word == "--help" || word == "-h") return ShowUsage(true);
    }
    const std::string& command = words.front();
    const std::vector<std::string> arguments(words.begin() + 1, words.end());
    try {
        if (command == "split") return RunSplit(arguments);
        if (command == "join") return RunJoin(arguments);
        return ShowUsage(false);
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", skarvel::WithClosingFullStop(error.what()).c_str());
        return kPlatformError;
    }
}
