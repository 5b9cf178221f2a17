#pragma once
// What a command tells the user when it ends: the window shows it in a box, the command line
// prints it and sets its exit code from its kind.

#include <string>

namespace skarvel {

enum class ReportKind {
    Done,       // the information box; standard output and exit 0
    Cancelled,  // the information box; the user stopped it at a question
    Warning,    // the warning box; the program refused, nothing (more) was written
};

struct Report {
    ReportKind kind;
    std::string text;
};

}  // namespace skarvel
