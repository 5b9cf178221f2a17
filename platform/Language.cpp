// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Language.h"

#include <libintl.h>
#include <locale.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "base/Translation.h"

namespace skarvel {
namespace {

constexpr std::string_view kEnglish = "en";

bool KeepsTextsAsWritten(std::string_view locale) {
    return locale.empty() || locale == "C" || locale.starts_with("C.") || locale == "POSIX" ||
           locale.starts_with("ru");
}

bool IsEnglish(std::string_view locale) {
    return locale == kEnglish || locale.starts_with("en_") || locale.starts_with("en.") ||
           locale.starts_with("en@");
}

const char* NonEmpty(const char* value) { return value != nullptr && *value != '\0' ? value : nullptr; }

// The user's languages in order, as gettext reads them: LANGUAGE's list, else the messages
// locale (LC_ALL, LC_MESSAGES, LANG, the first one set) as a list of one; null when none is set.
const char* LanguagesOf(const std::function<const char*(const char*)>& variable) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = NonEmpty(variable(name))) return value;
    }
    return nullptr;
}

std::optional<std::filesystem::path> ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return program.parent_path();
}

bool IsCLocale(const char* name) {
    return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

}  // namespace

Language LanguageOf(const std::function<const char*(const char*)>& variable) {
    const char* list = LanguagesOf(variable);
    if (list == nullptr) return Language::Russian;
    std::string_view rest = list;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (entry.empty()) continue;
        if (KeepsTextsAsWritten(entry)) return Language::Russian;
        if (IsEnglish(entry)) return Language::English;
    }
    return Language::English;
}

Language LanguageOfEnvironment() {
    return LanguageOf([](const char* name) { return std::getenv(name); });
}

std::optional<std::string> CatalogFolder() {
    const std::optional<std::filesystem::path> programFolder = ProgramFolder();
    if (!programFolder) return std::nullopt;
    const std::filesystem::path catalog = std::filesystem::path(kEnglish) / "LC_MESSAGES" / (std::string(kTextDomain) + ".mo");
    for (const char* beside : {"../share/locale", "../locale"}) {
        const std::filesystem::path folder = (*programFolder / beside).lexically_normal();
        std::error_code error;
        if (std::filesystem::is_regular_file(folder / catalog, error)) return folder.string();
    }
    return std::nullopt;
}

void UseLanguage(Language language) {
    TranslationOn() = false;
    if (language == Language::Russian) return;
    const std::optional<std::string> folder = CatalogFolder();
    if (!folder) return;
    ::bindtextdomain(kTextDomain, folder->c_str());
    // The texts go out as UTF-8 whatever the character type locale is.
    ::bind_textdomain_codeset(kTextDomain, "UTF-8");
    // gettext reads no language list while the messages locale is C; C.UTF-8 is always there.
    if (IsCLocale(::setlocale(LC_MESSAGES, nullptr)) && IsCLocale(::setlocale(LC_MESSAGES, ""))) {
        ::setlocale(LC_MESSAGES, "C.UTF-8");
    }
    // English after the user's own languages, so that the system's texts stay in those.
    const char* list = LanguagesOf([](const char* name) { return std::getenv(name); });
    std::string languages = list == nullptr ? "" : list;
    if (!languages.empty()) languages += ':';
    languages += kEnglish;
    ::setenv("LANGUAGE", languages.c_str(), 1);
    TranslationOn() = true;
}

}  // namespace skarvel
