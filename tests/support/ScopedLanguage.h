// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A test in a user's language: the locale variables as a user's session sets them, and the
// program's language chosen from them as the programs choose it at start; all of it put
// back afterwards, so that the next test sees the texts as written.

#include <locale.h>

#include <string>

#include "platform/Language.h"
#include "tests/support/ScopedLocaleVariables.h"

namespace skarvel::testing {

// The program's language as it would be chosen under LANG=`lang`.
class ScopedLanguage {
public:
    explicit ScopedLanguage(const std::string& lang)
        : messagesLocale_(::setlocale(LC_MESSAGES, nullptr)), variables_(lang) {
        UseLanguage(LanguageOfEnvironment());
    }
    ~ScopedLanguage() {
        UseLanguage(Language::Russian);
        ::setlocale(LC_MESSAGES, messagesLocale_.c_str());
    }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
    std::string messagesLocale_;
    ScopedLocaleVariables variables_;
};

}  // namespace skarvel::testing
