#include <cstdio>

#include "cli/Commands.h"
#include "cli/ExitCodes.h"

namespace skarvel::cli {

namespace {

constexpr const char* kUsageText =
    "Использование:\n"
    "  skarvel-cli split FILE [SIZE]\n"
    "  skarvel-cli join FIRST_PART [EXT] [--to DIR]\n"
    "  skarvel-cli --help\n"
    "\n"
    "split  разрезает FILE на части FILE.001, FILE.002, ... рядом с ним.\n"
    "       SIZE: 640Кб., 1.4Мб., 10Мб., 100Мб., 185Мб., 640Мб., 700Мб., 800Мб.,\n"
    "       1.4Гб., 3.0Гб., 4.7Гб. или число килобайт по 1024 байта; по умолчанию 10Мб.\n"
    "join   соединяет части, начиная с FIRST_PART (обычно .001), в один файл с\n"
    "       расширением EXT (по умолчанию avi) рядом с частями или в папке DIR.\n"
    "\n"
    "Коды выхода: 0 готово, 1 предупреждение, 2 ошибка файла или числа, 64 неверный вызов.\n";

}  // namespace

int ShowUsage(bool asked) {
    std::fputs(kUsageText, asked ? stdout : stderr);
    return asked ? kSucceeded : kUsage;
}

}  // namespace skarvel::cli
