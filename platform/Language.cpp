// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Language.h"

#include <libintl.h>
#include <limits.h>
#include <locale.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>

#include "base/Translation.h"
#include "platform/SystemCalls.h"

namespace skarvel {
namespace {

bool KeepsTextsAsWritten(std::string_view locale) {
    return locale.empty() || locale == "C" || locale.starts_with("C.") || locale == "POSIX" ||
           locale.starts_with("ru");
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

// A catalog's name, as a folder name made of the environment's text: letters, digits, '_',
// '@' and '-', so that no entry of the list reaches another folder than its own.
bool IsCatalogName(std::string_view name) {
    if (name.empty()) return false;
    for (const char c : name) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '_' && c != '@' && c != '-') return false;
    }
    return true;
}

bool IsRegularFile(const std::filesystem::path& path) {
    struct stat status {};
    return Sys().Stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool HasCatalog(const std::filesystem::path& folder, std::string_view name) {
    return IsCatalogName(name) &&
           IsRegularFile(folder / name / "LC_MESSAGES" / (std::string(kTextDomain) + ".mo"));
}

// The catalog that gettext would take for one entry of the list, language[_TERRITORY][.codeset]
// [@modifier]: the first of language_TERRITORY@modifier, language_TERRITORY,
// language@modifier and language that `folder` holds; the codeset names no catalog.
std::optional<std::string> CatalogOf(std::string_view entry, const std::filesystem::path& folder) {
    const std::size_t at = entry.find('@');
    const std::string_view modifier = at == std::string_view::npos ? std::string_view() : entry.substr(at);
    const std::string_view name = entry.substr(0, std::min(entry.find('.'), at));
    const std::string_view language = name.substr(0, name.find('_'));
    for (const std::string_view base : {name, language}) {
        for (const std::string& candidate : {std::string(base) + std::string(modifier), std::string(base)}) {
            if (HasCatalog(folder, candidate)) return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> ProgramFolder() {
    char program[PATH_MAX];
    const ssize_t length = Sys().Readlink("/proc/self/exe", program, sizeof program);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof program) return std::nullopt;
    return std::filesystem::path(std::string(program, static_cast<std::size_t>(length))).parent_path();
}

bool IsCLocale(const char* name) {
    return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

}  // namespace

std::optional<std::string> CatalogFolder() {
    const std::optional<std::filesystem::path> programFolder = ProgramFolder();
    if (!programFolder) return std::nullopt;
    for (const char* beside : {"../share/locale", "../locale"}) {
        const std::filesystem::path folder = (*programFolder / beside).lexically_normal();
        if (HasCatalog(folder, Language::English.catalog)) return folder.string();
    }
    return std::nullopt;
}

Language LanguageOf(const std::function<const char*(const char*)>& variable,
                    const std::optional<std::string>& catalogFolder) {
    const char* list = LanguagesOf(variable);
    if (list == nullptr) return Language::Russian;
    std::string_view rest = list;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (entry.empty()) continue;
        if (KeepsTextsAsWritten(entry)) return Language::Russian;
        if (!catalogFolder) continue;
        if (std::optional<std::string> catalog = CatalogOf(entry, *catalogFolder)) return Language{std::move(*catalog)};
    }
    return Language::English;
}

Language LanguageOfEnvironment() {
    return LanguageOf([](const char* name) { return std::getenv(name); });
}

void UseLanguage(const Language& language, const std::optional<std::string>& catalogFolder) {
    TranslationOn() = false;
    if (language == Language::Russian || !catalogFolder) return;
    ::bindtextdomain(kTextDomain, catalogFolder->c_str());
    // The texts go out as UTF-8 whatever the character type locale is.
    ::bind_textdomain_codeset(kTextDomain, "UTF-8");
    // gettext reads no language list while the messages locale is C; C.UTF-8 is always there.
    if (IsCLocale(::setlocale(LC_MESSAGES, nullptr)) && IsCLocale(::setlocale(LC_MESSAGES, ""))) {
        ::setlocale(LC_MESSAGES, "C.UTF-8");
    }
    // The catalog's language after the user's own languages, so that the system's texts stay
    // in those; gettext takes the first of the list that it has a catalog for, as LanguageOf did.
    const char* list = LanguagesOf([](const char* name) { return std::getenv(name); });
    std::string languages = list == nullptr ? "" : list;
    if (!languages.empty()) languages += ':';
    languages += language.catalog;
    ::setenv("LANGUAGE", languages.c_str(), 1);
    TranslationOn() = true;
}

}  // namespace skarvel
