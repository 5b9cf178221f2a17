// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the command line prints of a text that may hold names from outside (a manifest's
// recorded name, a part's, an operand): its control characters must not reach a terminal
// as commands to it ("\x1b]0;...\x07" retitles a window, "\x1b[2J" clears it).

#include <string>
#include <string_view>

namespace skarvel::cli {

// The text with every control character (U+0000-U+001F, U+007F, U+0080-U+009F), every mark
// that turns the text's direction (U+061C, U+200E, U+200F, U+202A-U+202E, U+2066-U+2069) and
// every byte that is no part of a well-formed UTF-8 character shown as "?", as ls shows them
// on a terminal. The program's own texts hold none, so a whole line may pass through it.
// Every line the command line prints goes through it, on a terminal or not, as coreutils'
// messages quote a name wherever they go.
std::string PrintableText(std::string_view text);

}  // namespace skarvel::cli
