// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A count or size as files and command lines write it: decimal digits only, no sign, no
// blank, no other base.

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace skarvel {

// Nothing for any other text, or for a value that `T` cannot hold.
template <typename T>
std::optional<T> DecimalNumber(std::string_view text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace skarvel
