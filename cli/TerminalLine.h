// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <string>

#include "frontend/ProgressIndicator.h"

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

// The percentage done after a label, on the status line: "Разрезка: 40%".
class PercentShown final : public ProgressIndicator {
public:
    explicit PercentShown(std::string label) : label_(std::move(label)) {}
    void SetMaximum(int) override {}
    void SetPosition(int position) override { line_.Show(label_ + ": " + std::to_string(position) + "%"); }
    void Finish() { line_.Finish(); }

private:
    std::string label_;
    TerminalLine line_;
};

}  // namespace skarvel::cli
