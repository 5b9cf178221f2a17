// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace skarvel::cli {

enum ExitCode : int {
    kSucceeded = 0,
    kRefused = 1,        // a warning of the program: invalid size, joined name equal to a part, ...
    kPlatformError = 2,  // a file could not be opened, created, read or written; a bad number
    kUsage = 64,         // as sysexits.h's EX_USAGE
    kStoppedBySignal = 128,  // plus the signal's number, as a shell reports it
};

}  // namespace skarvel::cli
