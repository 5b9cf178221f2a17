// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TerminalLine.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace skarvel::cli {

namespace {

// A carriage return, then the terminal's erase-to-end-of-line sequence, so the next text
// overwrites the old one from the first column.
constexpr const char* kBackToLineStart = "\r\033[K";

}  // namespace

TerminalLine::TerminalLine(std::FILE* stream, Clock clock)
    : stream_(stream), terminal_(::isatty(::fileno(stream)) == 1), clock_(std::move(clock)) {}

TerminalLine::~TerminalLine() { Finish(); }

void TerminalLine::Show(const std::string& text) {
    if (!terminal_ || (drawn_ && text == shown_)) return;
    const auto now = clock_();
    // A text arriving within kLeastInterval is dropped, not kept for later: one sent 40 ms after
    // the last write is never shown unless it is sent again.
    if (drawn_ && now - written_ < kLeastInterval) return;
    std::fputs(kBackToLineStart, stream_);
    std::fputs(text.c_str(), stream_);
    std::fflush(stream_);
    drawn_ = true;
    shown_ = text;
    written_ = now;
}

void TerminalLine::Finish() {
    if (!drawn_) return;
    std::fputs(kBackToLineStart, stream_);
    std::fflush(stream_);
    drawn_ = false;
    // Cleared so that a Show after Finish redraws even the text that was shown last.
    shown_.clear();
}

// Rounded down: 99.7 % of the bytes is not yet done.
void PercentShown::ShowPartway(double position) {
    if (!std::isfinite(position)) return;
    Show(static_cast<int>(std::clamp(std::floor(position), 0.0, 100.0)));
}

}  // namespace skarvel::cli
