// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SystemError.h"

#include <cstring>

namespace skarvel {

std::string SystemErrorText(int errorNumber) {
    std::string text = std::strerror(errorNumber);
    while (!text.empty() && std::strchr(". \r\n", text.back()) != nullptr) text.pop_back();
    return text;
}

}  // namespace skarvel
