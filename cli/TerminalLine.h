#pragma once

#include <cstdio>
#include <string>

namespace skarvel::cli {

// One status line on standard error, rewritten in place, shown only when standard error is
// a terminal, so that scripts see nothing but the outcome.
class TerminalLine {
public:
    explicit TerminalLine(std::FILE* stream = stderr);
    ~TerminalLine();
    TerminalLine(const TerminalLine&) = delete;
    TerminalLine& operator=(const TerminalLine&) = delete;

    void Show(const std::string& text);
    // Wipes the line, before the outcome is printed.
    void Finish();

private:
    std::FILE* stream_;
    bool terminal_;
    bool drawn_ = false;
};

}  // namespace skarvel::cli
