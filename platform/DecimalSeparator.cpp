// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DecimalSeparator.h"

#include <langinfo.h>
#include <locale.h>

#include "text/Utf8.h"

namespace skarvel {

std::string DecimalSeparatorOfEnvironment() {
    // The empty name takes LC_NUMERIC from the environment.
    const locale_t numeric = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (numeric == static_cast<locale_t>(0)) return ".";
    // Copied before freelocale, because the text that nl_langinfo_l returns belongs to that
    // locale.
    std::string separator = FirstCharacter(::nl_langinfo_l(RADIXCHAR, numeric));
    ::freelocale(numeric);
    return separator.empty() ? "." : separator;
}

}  // namespace skarvel
