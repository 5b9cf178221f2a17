// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows-1251, the code page in which Windows tools on Russian systems write names that
// other systems read back.

#include <string>
#include <string_view>

namespace skarvel {

// The text's bytes read as Windows-1251, as UTF-8. The one byte the code page leaves
// undefined (0x98) becomes U+FFFD.
std::string Windows1251ToUtf8(std::string_view text);

}  // namespace skarvel
