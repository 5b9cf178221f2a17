#include "platform/Paths.h"

#include <unistd.h>

#include <climits>
#include <vector>

namespace skarvel {

std::string CurrentDirectory() {
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer) == nullptr) return {};
    return buffer;
}

std::string AbsolutePath(std::string_view path) {
    std::string full = path.starts_with('/') ? std::string(path) : CurrentDirectory() + "/" + std::string(path);
    std::vector<std::string_view> names;
    std::string_view rest = full;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            if (!names.empty()) names.pop_back();
            continue;
        }
        names.push_back(name);
    }
    std::string result;
    for (std::string_view name : names) {
        result += '/';
        result += name;
    }
    if (result.empty() || full.ends_with('/')) result += '/';
    return result;
}

}  // namespace skarvel
