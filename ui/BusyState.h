#pragma once

#include <QString>

namespace skarvel::ui {

class TForm1;

// The main window's busy state for the length of one command. The command leaves it before
// it reports; when the command ends early on an error, the window is put back as it is
// between commands (the bar empty, the size indicator cleared) before the error is shown.
class BusyState {
public:
    BusyState(TForm1& form, const QString& caption);
    ~BusyState();
    BusyState(const BusyState&) = delete;
    BusyState& operator=(const BusyState&) = delete;

    void Leave();

private:
    TForm1& form_;
    bool busy_ = true;
};

}  // namespace skarvel::ui
