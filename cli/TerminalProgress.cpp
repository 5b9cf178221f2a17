/*
 * Draws a progress line on standard error when that stream is a terminal. Each SetMaximum,
 * SetPosition or SetDetail stores its value and redraws the whole line at once, with no
 * throttling. The line reads "label: N%" or "label: N из MAX", followed by any detail. Finish
 * wipes it, and the destructor calls Finish.
 */
#include "cli/TerminalProgress.h"

#include <unistd.h>

#include <algorithm>

namespace skarvel::cli {

TerminalProgress::TerminalProgress(std::string label, Style style, std::FILE* stream)
    : label_(std::move(label)), style_(style), stream_(stream), shown_(::isatty(::fileno(stream)) == 1) {}

TerminalProgress::~TerminalProgress() { Finish(); }

void TerminalProgress::SetMaximum(int maximum) {
    maximum_ = maximum;
    Draw();
}

void TerminalProgress::SetPosition(int position) {
    position_ = position;
    Draw();
}

void TerminalProgress::SetDetail(const std::string& detail) {
    detail_ = detail;
    Draw();
}

void TerminalProgress::Finish() {
    if (!drawn_) return;
    std::fputs("\r\033[K", stream_);
    std::fflush(stream_);
    drawn_ = false;
}

void TerminalProgress::Draw() {
    if (!shown_) return;
    // Kept within 0..maximum, with a negative maximum taken as 0: position 12 with maximum 10
    // shows 10.
    const int shownPosition = std::clamp(position_, 0, std::max(maximum_, 0));
    std::string line = "\r\033[K" + label_ + ": " + std::to_string(shownPosition);
    line += style_ == Style::Percent ? "%" : " из " + std::to_string(maximum_);
    if (!detail_.empty()) line += "  " + detail_;
    std::fputs(line.c_str(), stream_);
    std::fflush(stream_);
    drawn_ = true;
}

}  // namespace skarvel::cli
