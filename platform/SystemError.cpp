// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SystemError.h"

#include <cstring>

namespace skarvel {
namespace {

// strerror_r comes in two forms, and the headers decide which one is declared: the GNU one
// returns the text (maybe a constant of its own, not the buffer), the XSI one fills the
// buffer and returns 0 on success. Either is safe on the checksum's thread, unlike strerror.
[[maybe_unused]] const char* TextOf(const char* gnuResult, const char*) { return gnuResult; }
[[maybe_unused]] const char* TextOf(int xsiResult, const char* buffer) {
    return xsiResult == 0 ? buffer : "Unknown error";
}

}  // namespace

std::string SystemErrorText(int errorNumber) {
    char buffer[256] = {};
    std::string text = TextOf(strerror_r(errorNumber, buffer, sizeof buffer), buffer);
    while (!text.empty() && std::strchr(". \r\n", text.back()) != nullptr) text.pop_back();
    return text;
}

}  // namespace skarvel
