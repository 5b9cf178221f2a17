// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CommandLineHelp.h"

#include <QLibraryInfo>
#include <QTranslator>

#include "base/Translation.h"

namespace skarvel::ui {

// The three texts go through _() and are read as UTF-8, in the order the struct lists them.
CommandLineHelp HelpTexts() {
    return {QString::fromUtf8(_("Разрезает большой файл на пронумерованные части и соединяет их обратно.")),
            QString::fromUtf8(_("Вывод версии программы.")),
            QString::fromUtf8(_("Файл для разрезки или первая часть для соединения."))};
}

bool LoadQtWordsInTextsLanguage(QTranslator& translator) {
    // With TranslationOn() nothing loads and false returns; otherwise Qt's Russian words load from
    // Qt's translations folder.
    if (TranslationOn()) return false;
    return translator.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

}  // namespace skarvel::ui
