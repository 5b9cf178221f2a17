// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What skarvel --help says: the window program's own texts in the user's language, and Qt's
// words around them ("Usage:", "Options:", "Unknown option") in the same one, so that one
// help is in one language.

#include <QString>

class QTranslator;

namespace skarvel::ui {

// The program's description, the --version option's and the FILE argument's.
struct CommandLineHelp {
    QString description;
    QString version;
    QString file;
};
CommandLineHelp HelpTexts();

// Loads Qt's own words in the language of the program's texts into `translator`: Russian for
// the texts as written; false where Qt's own English is that language (or nothing loads).
bool LoadQtWordsInTextsLanguage(QTranslator& translator);

}  // namespace skarvel::ui
