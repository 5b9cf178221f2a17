// SPDX-License-Identifier: GPL-3.0-or-later
#include "parts/PartNames.h"

#include <charconv>
#include <limits>

#include "parts/PathComponents.h"
#include "parts/Utf8.h"

namespace skarvel {
namespace {

constexpr std::size_t kRemovedCharacters = 3;  // the digits of a three-digit part number

// The path with its extension, or after it when it has none, replaced by "." and `suffix`.
std::string WithExtension(std::string_view path, std::string_view suffix, PathSyntax syntax) {
    // When there is no extension, substr takes the whole path, so the point and the suffix are
    // appended.
    std::string result(path.substr(0, ExtensionStart(path, syntax)));
    result += '.';
    result += suffix;
    return result;
}

// An empty text does not count as a number.
bool AllDecimalDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The extension after its point, when it is all digits; empty otherwise.
std::string_view NumberDigits(std::string_view path, PathSyntax syntax) {
    const std::size_t point = ExtensionStart(path, syntax);
    if (point == std::string_view::npos) return {};
    const std::string_view digits = path.substr(point + 1);
    return AllDecimalDigits(digits) ? digits : std::string_view{};
}

}  // namespace

// "movie.avi.001" gives 1. An extension too large for int fails in from_chars and gives nothing,
// as does exactly the largest int.
std::optional<int> PartNumberOf(std::string_view path, PathSyntax syntax) {
    const std::string_view digits = NumberDigits(path, syntax);
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (number == std::numeric_limits<int>::max()) return std::nullopt;
    return number;
}

// Removes the point and the digits: "movie.avi.001" gives "movie.avi". A path without a numeric
// extension comes back unchanged.
std::string NameLessNumber(std::string_view path, PathSyntax syntax) {
    const std::string_view digits = NumberDigits(path, syntax);
    if (digits.empty()) return std::string(path);
    return std::string(path.substr(0, path.size() - digits.size() - 1));
}

// Appends rather than replaces: "movie.avi.001" and "movie.avi" both give "movie.avi.crc".
std::string ManifestNameLessNumber(std::string_view path, PathSyntax syntax) {
    return NameLessNumber(path, syntax) + ".crc";
}

std::optional<std::string> ExtensionText(std::string_view path, PathSyntax syntax) {
    const std::size_t point = ExtensionStart(path, syntax);
    // A name that ends in its point ("name.") has no extension.
    if (point == std::string_view::npos || point + 1 == path.size()) return std::nullopt;
    // A point that opens the file name (".profile") starts the name, not an extension.
    if (point == 0 || IsPathDelimiter(path[point - 1], syntax)) return std::nullopt;
    return std::string(path.substr(point + 1));
}

// "a.txt" with "md" gives "a.md", and with an empty extension gives "a". ".profile" keeps its
// point, so it becomes ".profile.md".
std::string WithOtherExtension(std::string_view name, std::string_view extension, PathSyntax syntax) {
    std::string result(name);
    if (const std::optional<std::string> own = ExtensionText(name, syntax)) result.resize(name.size() - own->size() - 1);
    if (!extension.empty()) result += "." + std::string(extension);
    return result;
}

// "movie.avi.001" gives "movie.avi"; "movie.001" gives nothing, because "movie" has no extension
// left.
std::optional<std::string> NameWithExtensionOf(std::string_view firstPart, PathSyntax syntax) {
    if (NumberDigits(firstPart, syntax).empty()) return std::nullopt;
    std::string name = NameLessNumber(firstPart, syntax);
    if (!ExtensionText(name, syntax)) return std::nullopt;
    return name;
}

std::string PartNumberText(std::int64_t partNumber) {
    std::string digits = std::to_string(partNumber);
    // 7 becomes "007"; a number of three or more digits is left as it is.
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return digits;
}

// "movie.avi" and 2 give "movie.002".
std::string PartName(std::string_view path, std::int64_t partNumber, PathSyntax syntax) {
    return WithExtension(path, PartNumberText(partNumber), syntax);
}

std::string ManifestName(std::string_view path, PathSyntax syntax) { return WithExtension(path, "crc", syntax); }

// "movie.avi.001" with extension "avi" drops to "movie.avi." and gives "movie.avi", without
// doubling the extension. "movie.001" with "avi" gives "movie.avi".
std::string JoinedName(std::string_view firstPart, std::string_view extension, PathSyntax syntax) {
    std::string rest = DropLastCharacters(firstPart, kRemovedCharacters);
    if (!extension.empty() && rest.ends_with('.')) {
        const std::string_view name = std::string_view(rest).substr(0, rest.size() - 1);
        const std::optional<std::string> own = ExtensionText(name, syntax);
        // Compared case-folded, so "AVI" matches the name's own "avi", and the name keeps its own
        // letters.
        if (own && FoldCase(DecodeUtf8(*own)) == FoldCase(DecodeUtf8(extension))) return std::string(name);
    }
    return rest + std::string(extension);
}

std::string ListingMask(std::string_view firstPart, PathSyntax syntax) {
    // Only the file name: "/data/movie.001" gives "movie.*".
    return DropLastCharacters(FileNameComponent(firstPart, syntax), kRemovedCharacters) + "*";
}

}  // namespace skarvel
