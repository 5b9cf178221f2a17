// SPDX-License-Identifier: GPL-3.0-or-later
// Skarvel: cuts a large file into numbered parts and joins them back.

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "gui/EndingSignals.h"
#include "gui/TApplication.h"
#include "platform/Language.h"
#include "platform/Paths.h"
#include "ui/Resources.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "version/Version.h"

namespace {

// --help and --version print and end; they need no display.
bool AsksForTextOnly(int argc, char** argv) {
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        for (const char* option : {"-h", "--help", "-?", "--help-all", "--version", "-v"}) {
            if (std::strcmp(argv[i], option) == 0) return true;
        }
    }
    return false;
}

// The file named on the command line, as the system gave its bytes: a name that is no valid
// text in the locale must still name its file. Qt has taken its own options out of argv.
std::string FileArgument(const QCommandLineParser& parser, int argc, char** argv) {
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) return {};
    for (int i = 1; i < argc; ++i) {
        if (QFile::decodeName(argv[i]) == files.front()) return argv[i];
    }
    return QFile::encodeName(files.front()).toStdString();
}

void ReadCommandLine(QCommandLineParser& parser, const QApplication& qt) {
    parser.setApplicationDescription(QStringLiteral("Cuts a large file into numbered parts and joins them back."));
    parser.addHelpOption();
    const QCommandLineOption version(QStringList{"v", "version"}, QStringLiteral("Displays version information."));
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("The file to split, or the first part to join."),
                                 QStringLiteral("[FILE]"));
    parser.process(qt);
    if (parser.isSet(version)) {
        std::printf("skarvel %s\n", SKARVEL_VERSION);
        std::exit(0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A file over the size limit is an error of the write that met it, never a death by signal.
    std::signal(SIGXFSZ, SIG_IGN);
    if (AsksForTextOnly(argc, argv) && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication qt(argc, argv);
    // After Qt has set the locale from the environment, before the first text is shown.
    skarvel::UseLanguage(skarvel::LanguageOfEnvironment());
    QApplication::setApplicationName(QStringLiteral("Skarvel"));
    QApplication::setApplicationVersion(QStringLiteral(SKARVEL_VERSION));
    // Under Wayland the window is matched to its desktop entry, and so to its icon, by this.
    QGuiApplication::setDesktopFileName(QStringLiteral(SKARVEL_APP_ID));
    QCommandLineParser parser;
    ReadCommandLine(parser, qt);
    const std::string firstArgument = FileArgument(parser, argc, argv);
    // The program keeps a current directory of its own, so that no disk is held busy by it.
    skarvel::LeaveProcessDirectory();

    skarvel::gui::TApplication application;
    application.SetTitle(QStringLiteral("Skarvel"));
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
    skarvel::gui::EndingSignals endingSignals;
    QObject::connect(&endingSignals, &skarvel::gui::EndingSignals::Arrived, &application,
                     [] { skarvel::gui::StopAndEnd(); });
    form1.show();
    const int status = application.Run();
    endingSignals.EndBySignal();
    return status;
}
