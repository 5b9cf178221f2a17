// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language the program speaks: its texts as written (Russian), or English from the
// catalog. Chosen once at start, before the first text is shown.

#include <functional>
#include <optional>
#include <string>

namespace skarvel {

enum class Language {
    Russian,  // the texts as written, byte for byte: also for C and POSIX
    English,  // every other language
};

// The language that the environment asks for, as gettext reads it: the list in LANGUAGE, then
// the first of LC_ALL, LC_MESSAGES and LANG that is not empty. Russian ("ru", "ru_RU.UTF-8"),
// C ("C", "C.UTF-8"), POSIX and nothing at all keep the texts as written; in LANGUAGE's list
// the first entry that is one of those or English decides, and a list of other languages
// only gets English. `variable` gives a variable's value, nullptr when it is not set.
Language LanguageOf(const std::function<const char*(const char*)>& variable);
Language LanguageOfEnvironment();

// The folder of the compiled catalogs beside the program: `share/locale` of the installed
// tree, or `locale` of the build tree; nothing when neither holds the English catalog.
std::optional<std::string> CatalogFolder();

// From now on the program's texts are shown in `language`. English needs the catalog; where
// it is not found the texts stay as written. Other libraries keep the user's languages:
// English is only added after them, and the messages category gets a locale that is not C,
// without which gettext would look at no list at all.
void UseLanguage(Language language);

}  // namespace skarvel
