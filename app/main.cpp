// Skarvel: cuts a large file into numbered parts and joins them back.

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "gui/TApplication.h"
#include "ui/Resources.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

int main(int argc, char** argv) {
    // Taken before Qt reads its own options from the command line.
    const std::string firstArgument = argc > 1 ? argv[1] : "";

    QApplication qt(argc, argv);
    skarvel::gui::TApplication application;
    application.SetTitle(QStringLiteral("Skarvel"));
    QApplication::setApplicationName(QStringLiteral("Skarvel"));
    QApplication::setWindowIcon(skarvel::ui::ApplicationIcon());
    // The standard dialogs and buttons speak the system's language, as the system's own do.
    QTranslator standardTexts;
    if (standardTexts.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&standardTexts);
    }

    skarvel::ui::TForm1 form1(firstArgument);
    skarvel::ui::TForm2 form2(&form1);
    form1.SetForm2(&form2);
    form1.show();
    return application.Run();
}
