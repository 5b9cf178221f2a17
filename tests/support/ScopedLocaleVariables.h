// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The locale variables as a user's session sets them, for this process and the programs it
// starts, put back afterwards.

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace skarvel::testing {

// LANG set to `lang`, the variables that would override it unset, while it lives.
class ScopedLocaleVariables {
public:
    explicit ScopedLocaleVariables(const std::string& lang) {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
            ::unsetenv(name);
        }
        ::setenv("LANG", lang.c_str(), 1);
    }
    ~ScopedLocaleVariables() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    ScopedLocaleVariables(const ScopedLocaleVariables&) = delete;
    ScopedLocaleVariables& operator=(const ScopedLocaleVariables&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace skarvel::testing
