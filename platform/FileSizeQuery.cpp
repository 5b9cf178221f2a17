#include "platform/FileSizeQuery.h"

#include <glob.h>
#include <sys/stat.h>

#include "parts/PathComponents.h"
#include "platform/Wildcard.h"

namespace skarvel {
namespace {

// Makes every character literal for glob() except, in the last name, "*" and "?".
std::string GlobPattern(const std::string& path) {
    const std::string folder = FolderComponent(path);
    std::string pattern;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        const bool wildcard = i >= folder.size() && (c == '*' || c == '?');
        if (!wildcard && (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\')) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

std::string FirstMatch(const std::string& path) {
    glob_t matches{};
    std::string first;
    if (::glob(GlobPattern(path).c_str(), 0, nullptr, &matches) == 0 && matches.gl_pathc > 0) {
        first = matches.gl_pathv[0];
    }
    ::globfree(&matches);
    return first;
}

}  // namespace

std::int64_t FileSizeQuery(const std::string& path) {
    if (path.empty()) return -1;
    const std::string entry = HasWildcard(FileNameComponent(path)) ? FirstMatch(path) : path;
    struct stat status {};
    if (entry.empty() || ::stat(entry.c_str(), &status) != 0) return -1;
    if (S_ISDIR(status.st_mode)) return 0;
    return status.st_size;
}

}  // namespace skarvel
