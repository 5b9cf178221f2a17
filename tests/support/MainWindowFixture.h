#pragma once
// A main window started as the program starts it, in a temporary folder, with the boxes
// answered by a recorder and numbers written with a comma.

#include <QLocale>

#include <filesystem>
#include <memory>

#include "tests/support/GuiTesting.h"
#include "tests/support/TempFolder.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

namespace skarvel::testing {

class MainWindowFixture : public ApplicationFixture {
protected:
    MainWindowFixture() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    ~MainWindowFixture() { QLocale::setDefault(QLocale::system()); }

    // Creates both windows as the program does and shows the main one.
    ui::TForm1& Start(const QString& firstArgument = QString()) { return Start(firstArgument.toStdString()); }
    ui::TForm1& Start(const std::string& firstArgument) {
        form1 = std::make_unique<ui::TForm1>(firstArgument);
        form2 = std::make_unique<ui::TForm2>(form1.get());
        form1->SetForm2(form2.get());
        form1->show();
        return *form1;
    }

    ScopedCurrentDirectory restore{std::filesystem::current_path()};
    TempFolder folder;
    RecordingResponder responder;
    ModalWatchdog watchdog;
    std::unique_ptr<ui::TForm1> form1;
    std::unique_ptr<ui::TForm2> form2;
};

}  // namespace skarvel::testing
