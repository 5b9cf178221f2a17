// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language the program speaks: its texts as written (Russian), or the texts of one of
// the compiled catalogs (po/<language>.po), English when the user's language has none.
// Chosen once at start, before the first text is shown.

#include <functional>
#include <optional>
#include <string>

namespace skarvel {

struct Language {
    // The catalog's language code, the name of its folder ("en", "pt_BR"); empty for the
    // texts as written.
    std::string catalog;

    static const Language Russian;  // the texts as written, byte for byte: also for C and POSIX
    static const Language English;  // the fallback, for a language that has no catalog

    bool operator==(const Language&) const = default;
};

inline const Language Language::Russian{};
inline const Language Language::English{"en"};

// The folder of the compiled catalogs beside the program: `share/locale` of the installed
// tree, or `locale` of the build tree; nothing when neither holds the fallback's catalog.
std::optional<std::string> CatalogFolder();

// The language that the environment asks for, as gettext reads it: the list in LANGUAGE, then
// the first of LC_ALL, LC_MESSAGES and LANG that is not empty. Russian ("ru", "ru_RU.UTF-8"),
// C ("C", "C.UTF-8"), POSIX and nothing at all keep the texts as written; in LANGUAGE's list
// the first entry that is one of those or has a catalog in `catalogFolder` ("de_AT.UTF-8"
// takes de_AT, then de) decides, and a list of other languages only gets English. `variable`
// gives a variable's value, nullptr when it is not set.
Language LanguageOf(const std::function<const char*(const char*)>& variable,
                    const std::optional<std::string>& catalogFolder = CatalogFolder());
Language LanguageOfEnvironment();

// From now on the program's texts are shown in `language`, from its catalog in
// `catalogFolder`; where that is not found the texts stay as written. Other libraries keep
// the user's languages: the catalog's language is only added after them, and the messages
// category gets a locale that is not C, without which gettext would look at no list at all.
void UseLanguage(const Language& language, const std::optional<std::string>& catalogFolder = CatalogFolder());

}  // namespace skarvel
