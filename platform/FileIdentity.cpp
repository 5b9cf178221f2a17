#include "platform/FileIdentity.h"

#include "platform/Paths.h"
#include "platform/SystemCalls.h"

namespace skarvel {

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat status {};
    if (Sys().Stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity::Of(status);
}

bool IsSameFile(const std::string& a, const std::string& b) {
    const std::optional<FileIdentity> first = IdentityOf(a);
    const std::optional<FileIdentity> second = first ? IdentityOf(b) : std::nullopt;
    if (first && second) return *first == *second;
    return AbsolutePath(a) == AbsolutePath(b);
}

}  // namespace skarvel
