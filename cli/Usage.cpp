// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Usage.h"

#include <cstdio>

#include "base/Translation.h"
#include "cli/ExitCodes.h"
#include "cli/ReportPrinting.h"
#include "version/Version.h"

namespace skarvel::cli {

namespace {

// Marked with N_ only, so the catalog translates it when ShowHelp prints it, in the language main
// chose before parsing. The Russian text is the catalog key, so any change to it must be matched
// in each catalog. It lists the commands, options, size forms and exit codes, and nothing here
// checks it against the parser or the exit codes, so it must be kept in step with them by hand.
constexpr const char* kUsageText = N_(
    "Использование:\n"
    "  skarvel-cli split [-f] [-q] [--no-manifest | --recovery N] [-n N]\n"
    "                    [--to DIR]... FILE [SIZE]\n"
    "  skarvel-cli join [-f] [-q] [-c] [--no-check] [--to DIR] FIRST_PART [EXT]\n"
    "  skarvel-cli verify [-q] FIRST_PART\n"
    "  skarvel-cli repair [-q] FIRST_PART\n"
    "  skarvel-cli -h | --help\n"
    "  skarvel-cli --version\n"
    "\n"
    "split   разрезает FILE на части рядом с ним, с номером вместо расширения:\n"
    "        из movie.avi — movie.001, movie.002, ..., и пишет после них файл\n"
    "        контрольной суммы movie.crc (имя, размер и CRC-32 исходного файла)\n"
    "        и файл восстановления movie.par2 (описание частей в формате PAR2).\n"
    "        SIZE: 640Кб., 1.4Мб., 10Мб., 100Мб., 185Мб., 640Мб., 700Мб., 800Мб.,\n"
    "        1.4Гб., 3.0Гб., 4.7Гб., число килобайт по 1024 байта или число байт с\n"
    "        K, M, G, T (по 1024), KB, MB, GB, TB (по 1000), KiB, MiB, GiB, TiB;\n"
    "        по умолчанию 10Мб.; 4 ГБ FAT32 — 4294967295 байт; fill (По размеру\n"
    "        диска) — части по размеру самого малого из дисков --to.\n"
    "  -n, --parts N     N частей одного размера, последняя с остатком, вместо SIZE\n"
    "      --recovery N  ещё тома восстановления movie.volA+B.par2, по которым\n"
    "                    восстановятся любые N потерянных или испорченных частей;\n"
    "                    N% — данные восстановления в N% от размера набора\n"
    "      --no-manifest без файла контрольной суммы и файла восстановления\n"
    "      --to DIR      части в папку DIR; с несколькими --to — в каждую по очереди,\n"
    "                    пока в неё помещаются целые части с файлами набора\n"
    "join    соединяет части, начиная с FIRST_PART (обычно .001) и далее по номерам,\n"
    "        в один файл с расширением EXT рядом с частями; без EXT — под именем из\n"
    "        файла контрольной суммы, если он есть, иначе NAME.EXT для NAME.EXT.001,\n"
    "        иначе с расширением avi. С файлом контрольной суммы проверяет части до\n"
    "        записи и CRC-32 после неё; с файлами восстановления восстанавливает\n"
    "        недостающие и испорченные части. Если есть часть перед FIRST_PART,\n"
    "        соединяет с FIRST_PART только с -f.\n"
    "  -c, --continue    продолжить незаконченное соединение этих частей в этот файл\n"
    "                    после целых в нём частей (их записывает FILE.unfinished),\n"
    "                    проверив их; без -c такой файл заменяется, как любой другой\n"
    "      --to DIR      собранный файл в папку DIR\n"
    "      --no-check    соединять без проверки, если файл контрольной суммы\n"
    "                    есть, но не прочитан (иначе соединение не начинается)\n"
    "verify  проверяет части по файлу контрольной суммы и файлам восстановления,\n"
    "        ничего не записывая, и называет недостающие и испорченные части.\n"
    "repair  восстанавливает недостающие и испорченные части на их местах по\n"
    "        файлам восстановления, как par2 repair.\n"
    "  -f, --force       заменять существующие части или собранный файл не спрашивая;\n"
    "                    без -f спрашивает на терминале (д/y — да), без терминала\n"
    "                    не заменяет\n"
    "  -q, --quiet       без строки о завершении\n"
    "\n"
    "Коды выхода: 0 готово, 1 предупреждение, 2 ошибка файла или числа, 64 неверный\n"
    "вызов, 129, 130, 143 прервано сигналом SIGHUP, SIGINT, SIGTERM.\n");

}  // namespace

// The help goes to standard output with exit code kSucceeded, so a script can pipe it; main then
// checks that standard output was really written.
int ShowHelp() {
    std::fputs(_(kUsageText), stdout);
    return kSucceeded;
}

// Prints the program name and SKARVEL_VERSION on one line to standard output, untranslated, so
// scripts read the same text in any language.
int ShowVersion() {
    std::printf("%s %s\n", kProgramName, SKARVEL_VERSION);
    return kSucceeded;
}

// Reports the problem through PrintProblem, then adds a second line on standard error that points
// to --help; the returned kUsage is what main returns at once, without running any command.
int ShowUsageError(const std::string& what) {
    PrintProblem(what);
    // Formatted fills %s with kProgramName after translation, so each catalog may place the name
    // anywhere in its sentence.
    std::fprintf(stderr, "%s\n", Formatted(_("Подробнее: «%s --help»."), {kProgramName}).c_str());
    return kUsage;
}

}  // namespace skarvel::cli
