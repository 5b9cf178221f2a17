// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TerminalLine.h"

#include <unistd.h>

namespace skarvel::cli {

namespace {

constexpr const char* kBackToLineStart = "\r\033[K";

}  // namespace

TerminalLine::TerminalLine(std::FILE* stream) : stream_(stream), terminal_(::isatty(::fileno(stream)) == 1) {}

TerminalLine::~TerminalLine() { Finish(); }

void TerminalLine::Show(const std::string& text) {
    if (!terminal_) return;
    std::fputs(kBackToLineStart, stream_);
    std::fputs(text.c_str(), stream_);
    std::fflush(stream_);
    drawn_ = true;
}

void TerminalLine::Finish() {
    if (!drawn_) return;
    std::fputs(kBackToLineStart, stream_);
    std::fflush(stream_);
    drawn_ = false;
}

}  // namespace skarvel::cli
