// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "frontend/ProgressIndicator.h"

namespace skarvel::cli {

// One status line on standard error, rewritten in place, shown only when standard error is
// a terminal, so that scripts see nothing but the outcome. It is rewritten at most every
// kLeastInterval: a copy tells its progress after each transfer, far more often than a
// person can read, and each rewrite costs a write to the terminal.
class TerminalLine {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kLeastInterval{100};

    explicit TerminalLine(std::FILE* stream = stderr, Clock clock = std::chrono::steady_clock::now);
    ~TerminalLine();
    TerminalLine(const TerminalLine&) = delete;
    TerminalLine& operator=(const TerminalLine&) = delete;

    // Shows `text` unless the line was written less than kLeastInterval ago; the first text
    // is shown at once, a text already shown is not written again.
    void Show(const std::string& text);
    // Wipes the line, before the outcome is printed.
    void Finish();

private:
    std::FILE* stream_;
    bool terminal_;
    Clock clock_;
    bool drawn_ = false;
    std::string shown_;
    std::chrono::steady_clock::time_point written_{};
};

// The percentage done after a label, on the status line: "Разрезка: 40%". Inside a long step
// it moves with the work (ShowPartway), as the window's bar does, never ahead of it.
class PercentShown final : public ProgressIndicator {
public:
    explicit PercentShown(std::string label, std::FILE* stream = stderr,
                          TerminalLine::Clock clock = std::chrono::steady_clock::now)
        : label_(std::move(label)), line_(stream, std::move(clock)) {}
    void SetMaximum(int) override {}
    void SetPosition(int position) override { Show(position); }
    void ShowPartway(double position) override;
    void Finish() { line_.Finish(); }
    TerminalLine& Line() { return line_; }

private:
    void Show(int percent) { line_.Show(label_ + ": " + std::to_string(percent) + "%"); }

    std::string label_;
    TerminalLine line_;
};

}  // namespace skarvel::cli
