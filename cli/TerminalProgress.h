#pragma once

#include <cstdio>
#include <string>

#include "platform/ProgressIndicator.h"

namespace skarvel::cli {

// Shows the progress on standard error, rewriting one line, when that is a terminal;
// otherwise shows nothing, so that scripts see only the outcome.
class TerminalProgress final : public ProgressIndicator {
public:
    enum class Style { Percent, PartCount };
    TerminalProgress(std::string label, Style style, std::FILE* stream = stderr);
    ~TerminalProgress() override;
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void SetMaximum(int maximum) override;
    void SetPosition(int position) override;
    // Text shown after the counter, such as the size written so far.
    void SetDetail(const std::string& detail);
    // Wipes the line, before the outcome is printed.
    void Finish();

private:
    void Draw();

    std::string label_;
    Style style_;
    std::FILE* stream_;
    bool shown_;
    bool drawn_ = false;
    int maximum_ = 100;
    int position_ = 0;
    std::string detail_;
};

}  // namespace skarvel::cli
