// SPDX-License-Identifier: GPL-3.0-or-later
// skarvel-cli in the user's language: English where the locale is neither Russian nor C,
// the texts exactly as written under Russian and C; the English size forms everywhere.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "tests/support/CliFixture.h"
#include "tests/support/LocaleRows.h"
#include "tests/support/ScopedLocaleVariables.h"

namespace skarvel {
namespace {

using testing::LocaleName;
using testing::LocaleRow;
using testing::ProgramResult;
using testing::ReadFile;
using testing::WriteFile;

// Each row gives a locale and whether English output is expected, and every test runs once per
// row.
class CliLanguageTest : public testing::CliFixture, public ::testing::WithParamInterface<LocaleRow> {
protected:
    // Returns the English text for rows marked english and the text as written otherwise.
    std::string Expected(const std::string& russian, const std::string& english) const {
        return GetParam().english ? english : russian;
    }

    // Sets the locale variables from the row for the length of each test, so every Cli call in the
    // test runs under that locale.
    testing::ScopedLocaleVariables locale{GetParam().lang};
};

// Twelve bytes with no size give a single part; the second call's size of 0 is refused with exit
// 1, and -f keeps the existing parts from raising a question first.
TEST_P(CliLanguageTest, TheCompletionAndAWarning) {
    WriteFile(folder / "movie.avi", "twelve bytes");
    const ProgramResult done = Cli({"split", "movie.avi"});
    EXPECT_EQ(done.exitCode, 0) << done.err;
    EXPECT_EQ(done.out, Expected("Операция по разрезки файлов завершена!\n", "The file has been split!\n"));

    const ProgramResult refused = Cli({"split", "-f", "movie.avi", "0"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, Expected("skarvel-cli: Размер частей файла указан неверно!\n",
                                    "skarvel-cli: Invalid part size!\n"));
}

TEST_P(CliLanguageTest, ANoteBesideTheOutcome) {
    WriteFile(folder / "movie.avi", "twelve bytes");
    ASSERT_EQ(Cli({"split", "movie.avi", "1"}).exitCode, 0);
    std::filesystem::remove(folder / "movie.avi");
    WriteFile(folder / "movie.002", "left over from an earlier split");
    const ProgramResult result = Cli({"join", "movie.001", "avi"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, Expected("skarvel-cli: Части после конца набора не соединены: movie.002\n",
                                   "skarvel-cli: Parts past the end of the set were not joined: movie.002\n"));
    EXPECT_EQ(result.out, Expected("Операция по соединению файлов выполнена! Собранный файл: movie.avi\n",
                                   "The parts have been joined! Joined file: movie.avi\n"));
}

// A question nobody can answer without a terminal, and the option that answers it.
TEST_P(CliLanguageTest, ARefusedQuestion) {
    // Unreadable a.crc contents turn into a question about joining without a check; with no
    // terminal it is refused with exit 1, and the message names --no-check.
    WriteFile(folder / "a.001", "one");
    WriteFile(folder / "a.crc", "garbage");
    const ProgramResult result = Cli({"join", "a.001"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, Expected("skarvel-cli: Файл контрольной суммы a.crc не прочитан (неверное содержимое). "
                                   "Соединить без проверки? (соединить без проверки: --no-check)\n",
                                   "skarvel-cli: Could not read the checksum file a.crc (invalid contents). Join without "
                                   "checking? (use --no-check to join without checking)\n"));
}

// Besides the help text, wrong calls are checked here: in English they take the coreutils wording
// and quoting, and otherwise the texts as written.
TEST_P(CliLanguageTest, Help) {
    const ProgramResult result = Cli({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.starts_with(Expected("Использование:\n", "Usage:\n"))) << result.out;
    EXPECT_NE(result.out.find(Expected("по умолчанию 10Мб.", "default is 10MB.")), std::string::npos) << result.out;
    // A wrong call too: in English in coreutils' words, else as written.
    EXPECT_EQ(Cli({"split"}).err, Expected("skarvel-cli: не хватает операнда\nПодробнее: «skarvel-cli --help».\n",
                                           "skarvel-cli: missing operand\nTry 'skarvel-cli --help' for more information.\n"));
    EXPECT_EQ(Cli({"join", "--fast", "a.001"}).err,
              Expected("skarvel-cli: неизвестный параметр «--fast»\nПодробнее: «skarvel-cli --help».\n",
                       "skarvel-cli: unrecognized option '--fast'\nTry 'skarvel-cli --help' for more information.\n"));
}

// A script's size works whatever the language it runs in.
TEST_P(CliLanguageTest, TakesThePresetInEitherForm) {
    // Both spellings of the preset give a second part of 100000 bytes, so the first part holds
    // 1400000 of the 1500000 bytes; -f lets the second pass replace the parts from the first.
    WriteFile(folder / "movie.avi", std::string(1500000, 'x'));
    for (const char* size : {"1.4Мб.", "1.4MB."}) {
        SCOPED_TRACE(size);
        const ProgramResult result = Cli({"split", "-f", "movie.avi", size});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(ReadFile(folder / "movie.002"), std::string(100000, 'x'));
    }
}

// en_US and de_DE expect English, while ru_RU and C expect the texts as written; LocaleName names
// each instantiation.
INSTANTIATE_TEST_SUITE_P(Locales, CliLanguageTest,
                         ::testing::Values(LocaleRow{"en_US.UTF-8", true}, LocaleRow{"de_DE.UTF-8", true},
                                           LocaleRow{"ru_RU.UTF-8", false}, LocaleRow{"C.UTF-8", false}),
                         LocaleName);

}  // namespace
}  // namespace skarvel
