// SPDX-License-Identifier: GPL-3.0-or-later
// The language chosen from the locale variables, and the catalog found beside the program.

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <map>
#include <string>

#include "base/Translation.h"
#include "platform/Language.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/LocaleRows.h"
#include "tests/support/ScopedLanguage.h"
#include "tests/support/ScopedLocaleVariables.h"

namespace skarvel {
namespace {

struct LanguageCase {
    const char* name;
    std::map<std::string, std::string> variables;
    Language expected;
};

const LanguageCase kLanguageCases[] = {
    {"NothingSet", {}, Language::Russian},
    {"C", {{"LANG", "C"}}, Language::Russian},
    {"CUtf8", {{"LANG", "C.UTF-8"}}, Language::Russian},
    {"Posix", {{"LC_ALL", "POSIX"}}, Language::Russian},
    {"Russian", {{"LANG", "ru_RU.UTF-8"}}, Language::Russian},
    {"RussianOfUkraine", {{"LANG", "ru_UA.UTF-8"}}, Language::Russian},
    {"English", {{"LANG", "en_US.UTF-8"}}, Language::English},
    {"German", {{"LANG", "de_DE.UTF-8"}}, Language::English},
    {"EmptyValuesAreSkipped", {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "de_DE.UTF-8"}}, Language::English},
    {"LcAllBeforeLang", {{"LC_ALL", "ru_RU.UTF-8"}, {"LANG", "en_US.UTF-8"}}, Language::Russian},
    {"LcMessagesBeforeLang", {{"LC_MESSAGES", "fr_FR.UTF-8"}, {"LANG", "ru_RU.UTF-8"}}, Language::English},
    {"LcAllBeforeLcMessages", {{"LC_ALL", "C"}, {"LC_MESSAGES", "en_US.UTF-8"}}, Language::Russian},
    {"LanguageBeforeTheLocale", {{"LANGUAGE", "en_GB:en"}, {"LANG", "ru_RU.UTF-8"}}, Language::English},
    {"LanguageRussianBeforeEnglishLocale", {{"LANGUAGE", "ru"}, {"LANG", "en_US.UTF-8"}}, Language::Russian},
    // gettext's choice: the first of the list that there are texts in.
    {"LanguageListFallsToRussian", {{"LANGUAGE", "de:ru"}, {"LANG", "de_DE.UTF-8"}}, Language::Russian},
    {"LanguageListFallsToEnglish", {{"LANGUAGE", "de:en:ru"}}, Language::English},
    {"LanguageListOfOthersOnly", {{"LANGUAGE", "de_DE:de"}, {"LANG", "ru_RU.UTF-8"}}, Language::English},
    {"LanguageOverCLocale", {{"LANGUAGE", "fr"}, {"LANG", "C"}}, Language::English},
};

void PrintTo(const LanguageCase& row, std::ostream* out) { *out << row.name; }

class LanguageOfTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageOfTest, FollowsTheVariablesInGettextsOrder) {
    const LanguageCase& row = GetParam();
    const auto variable = [&](const char* name) -> const char* {
        const auto found = row.variables.find(name);
        return found == row.variables.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(LanguageOf(variable), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, LanguageOfTest, ::testing::ValuesIn(kLanguageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder that holds one more catalog, xx (tests/platform/fixtures/xx.po), and no other:
// the language code finds it as it finds en, with no change to the code.
struct ThirdCatalogCase {
    const char* name;
    std::map<std::string, std::string> variables;
    std::string expected;  // the catalog's code; empty for the texts as written
};

const ThirdCatalogCase kThirdCatalogCases[] = {
    {"ItsLanguage", {{"LANG", "xx_YY.UTF-8"}}, "xx"},
    {"ItsLanguageWithAModifier", {{"LANG", "xx@latin"}}, "xx"},
    {"TheTerritorysCatalogFirst", {{"LANGUAGE", "xx_YY:xx"}}, "xx"},
    {"TheListBeforeTheLocale", {{"LANGUAGE", "fr:de_DE"}, {"LC_ALL", "xx_YY.UTF-8"}}, "en"},
    {"TheListsFirstWithACatalog", {{"LANGUAGE", "fr:xx:ru"}}, "xx"},
    {"RussianBeforeIt", {{"LANGUAGE", "fr:ru:xx"}}, ""},
    {"NoFolderOfAnotherName", {{"LANGUAGE", "xx/:../catalogs/xx"}}, "en"},
};

void PrintTo(const ThirdCatalogCase& row, std::ostream* out) { *out << row.name; }

class ThirdCatalogTest : public ::testing::TestWithParam<ThirdCatalogCase> {};

TEST_P(ThirdCatalogTest, IsFoundByItsLanguageCode) {
    const ThirdCatalogCase& row = GetParam();
    const auto variable = [&](const char* name) -> const char* {
        const auto found = row.variables.find(name);
        return found == row.variables.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(LanguageOf(variable, SKARVEL_TEST_CATALOGS).catalog, row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, ThirdCatalogTest, ::testing::ValuesIn(kThirdCatalogCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The build tree's catalog, as the installed one is found beside the installed program.
TEST(LanguageTest, FindsTheCatalogBesideTheProgram) {
    ASSERT_TRUE(CatalogFolder().has_value());
    EXPECT_TRUE(CatalogFolder()->ends_with("/locale"));
}

// The texts of the third catalog are shown, and the English ones are not taken for them.
TEST(LanguageTest, ShowsTheThirdCatalogsTexts) {
    const std::string messagesLocale = ::setlocale(LC_MESSAGES, nullptr);
    {
        const testing::ScopedLocaleVariables variables("xx_YY.UTF-8");
        const Language language = LanguageOf([](const char* name) { return std::getenv(name); }, SKARVEL_TEST_CATALOGS);
        UseLanguage(language, SKARVEL_TEST_CATALOGS);
        EXPECT_STREQ(_("Соеденить"), "xx-Join");
        EXPECT_EQ(Formatted(_("Файл %s уже существует. Заменить?"), {"movie.avi"}), "xx-Replace movie.avi?");
        // A text the catalog lacks stays as written.
        EXPECT_STREQ(_("Выход"), "Выход");
        UseLanguage(Language::Russian);
    }
    ::setlocale(LC_MESSAGES, messagesLocale.c_str());
}

// The user's own languages stay first in LANGUAGE, so that the system's texts (glibc's
// reasons, Qt's dialogs) keep speaking them; the catalog's language only comes after them.
TEST(LanguageTest, KeepsTheUsersLanguagesBeforeTheCatalogs) {
    struct Case {
        const char* language;  // LANGUAGE as the session sets it, nullptr for none
        const char* lang;
        const char* expected;
    };
    const std::string messagesLocale = ::setlocale(LC_MESSAGES, nullptr);
    for (const Case& row : {Case{nullptr, "de_DE.UTF-8", "de_DE.UTF-8:en"}, Case{"fr_FR:de", "C.UTF-8", "fr_FR:de:en"},
                            Case{"en_GB", "ru_RU.UTF-8", "en_GB:en"}}) {
        SCOPED_TRACE(row.lang);
        const testing::ScopedLocaleVariables variables(row.lang);
        if (row.language != nullptr) ::setenv("LANGUAGE", row.language, 1);
        UseLanguage(LanguageOfEnvironment());
        EXPECT_TRUE(TranslationOn());
        const char* languages = std::getenv("LANGUAGE");
        EXPECT_STREQ(languages != nullptr ? languages : "(unset)", row.expected);
        UseLanguage(Language::Russian);
    }
    ::setlocale(LC_MESSAGES, messagesLocale.c_str());
}

// The catalog is looked up through the system call seam: one that cannot be looked up is no
// catalog, and an English user reads the texts as written rather than nothing.
TEST(LanguageTest, ACatalogThatCannotBeLookedUpLeavesTheTextsAsWritten) {
    const std::optional<std::string> folder = CatalogFolder();
    ASSERT_TRUE(folder.has_value());
    testing::FaultySystemCalls calls;
    calls.lookupErrors[*folder + "/en/LC_MESSAGES/skarvel.mo"] = EACCES;
    const ScopedSystemCalls inForce(calls);
    EXPECT_FALSE(CatalogFolder().has_value());
    const testing::ScopedLanguage english("en_US.UTF-8");
    EXPECT_STREQ(_("Соеденить"), "Соеденить");
}

class ShownTextTest : public ::testing::TestWithParam<testing::LocaleRow> {};

// Whatever locales the machine has generated: an English user whose locale is missing
// still reads English, and C and Russian read the texts as written.
TEST_P(ShownTextTest, ShowsTheCatalogsTextOnlyOutsideRussianAndC) {
    const testing::ScopedLanguage language(GetParam().lang);
    const bool english = GetParam().english;
    EXPECT_STREQ(_("Соеденить"), english ? "Join" : "Соеденить");
    EXPECT_EQ(Formatted(_("Файл %s уже существует. Заменить?"), {"movie.avi"}),
              english ? "The file movie.avi already exists. Replace it?" : "Файл movie.avi уже существует. Заменить?");
}

INSTANTIATE_TEST_SUITE_P(Locales, ShownTextTest,
                         ::testing::Values(testing::LocaleRow{"en_US.UTF-8", true}, testing::LocaleRow{"de_DE.UTF-8", true},
                                           testing::LocaleRow{"xx_YY.UTF-8", true}, testing::LocaleRow{"ru_RU.UTF-8", false},
                                           testing::LocaleRow{"C.UTF-8", false}, testing::LocaleRow{"C", false}),
                         testing::LocaleName);

TEST(FormattedTest, PutsThePiecesInOrderAndLeavesTheRest) {
    EXPECT_EQ(Formatted("a %s b %s c", {"1", "2"}), "a 1 b 2 c");
    EXPECT_EQ(Formatted("%s%s", {"x", "%s"}), "x%s");
    EXPECT_EQ(Formatted("no piece %s", {}), "no piece %s");
    EXPECT_EQ(Formatted("100%", {"x"}), "100%");
}

}  // namespace
}  // namespace skarvel
