// SPDX-License-Identifier: GPL-3.0-or-later
#include "set/PartNames.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "text/PathComponents.h"
#include "text/Utf8.h"

namespace skarvel {
namespace {

constexpr std::size_t kRemovedCharacters = 3;  // the digits of a three-digit part number

// The path with its extension, or after it when it has none, replaced by "." and `suffix`.
std::string WithExtension(std::string_view path, std::string_view suffix) {
    // A path with no extension is kept whole, so "dump" with "crc" gives "dump.crc" while
    // movie.avi gives movie.crc.
    std::string result(path.substr(0, ExtensionStart(path)));
    result += '.';
    result += suffix;
    return result;
}

bool AllDecimalDigits(std::string_view text) {
    // Empty text is no number, so "movie." carries no digits.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The extension after its point, when it is all digits; empty otherwise.
std::string_view NumberDigits(std::string_view path) {
    const std::size_t point = ExtensionStart(path);
    if (point == std::string_view::npos) return {};
    const std::string_view digits = path.substr(point + 1);
    return AllDecimalDigits(digits) ? digits : std::string_view{};
}

}  // namespace

std::optional<int> PartNumberOf(std::string_view path) {
    const std::string_view digits = NumberDigits(path);
    int number = 0;
    // An empty run or one too large for int fails here: "movie.99999999999" gives nothing.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    // INT_MAX is refused so the number one above it, which NextPart asks for, still fits an int.
    if (number == std::numeric_limits<int>::max()) return std::nullopt;
    return number;
}

std::string NameLessNumber(std::string_view path) {
    const std::string_view digits = NumberDigits(path);
    if (digits.empty()) return std::string(path);
    // Drops the digits and their point: "song.flac.001" has 13 characters, and 13 - 3 - 1 = 9
    // leaves "song.flac".
    return std::string(path.substr(0, path.size() - digits.size() - 1));
}

std::string ManifestNameLessNumber(std::string_view path) {
    return NameLessNumber(path) + ".crc";
}

std::optional<std::string> ExtensionText(std::string_view path) {
    const std::size_t point = ExtensionStart(path);
    // A trailing point, as in "movie.", gives no extension.
    if (point == std::string_view::npos || point + 1 == path.size()) return std::nullopt;
    // A point that starts the name, as in ".profile" or "dir/.profile", marks no extension.
    if (point == 0 || path[point - 1] == '/') return std::nullopt;
    return std::string(path.substr(point + 1));
}

std::string WithOtherExtension(std::string_view name, std::string_view extension) {
    std::string result(name);
    // Sizes are in bytes, so "Фильм.mkv" is cut by the 3 bytes of "mkv" and its point, whatever
    // the name's letters take.
    if (const std::optional<std::string> own = ExtensionText(name)) result.resize(name.size() - own->size() - 1);
    if (!extension.empty()) result += "." + std::string(extension);
    return result;
}

std::optional<std::string> NameWithExtensionOf(std::string_view firstPart) {
    if (NumberDigits(firstPart).empty()) return std::nullopt;
    std::string name = NameLessNumber(firstPart);
    // "movie.001" gives "movie", which has no extension, so nothing; "arch.7z.001" gives
    // "arch.7z".
    if (!ExtensionText(name)) return std::nullopt;
    return name;
}

std::string PartNumberText(std::int64_t partNumber) {
    std::string digits = std::to_string(partNumber);
    // Only pads, never cuts: 7 gives "007", 1000 stays "1000".
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return digits;
}

std::string PartName(std::string_view path, std::int64_t partNumber) {
    return WithExtension(path, PartNumberText(partNumber));
}

std::string ManifestName(std::string_view path) { return WithExtension(path, "crc"); }

std::string JoinedName(std::string_view firstPart, std::string_view extension) {
    // For "arch.7z.001" the rest is "arch.7z."; with "zip" that gives "arch.7z.zip", and with "7z"
    // the branch below returns "arch.7z".
    std::string rest = DropLastCharacters(firstPart, kRemovedCharacters);
    if (!extension.empty() && rest.ends_with('.')) {
        const std::string_view name = std::string_view(rest).substr(0, rest.size() - 1);
        const std::optional<std::string> own = ExtensionText(name);
        if (own && FoldCase(DecodeUtf8(*own)) == FoldCase(DecodeUtf8(extension))) return std::string(name);
    }
    return rest + std::string(extension);
}

namespace {

bool EqualsIgnoringCase(std::string_view text, std::string_view lowerCase) {
    // Only `text` is folded, so `lowerCase` must already be lower case, as "crc" and "par2" are.
    return FoldCase(DecodeUtf8(text)) == DecodeUtf8(lowerCase);
}

// The ".volA+B" that names a recovery volume, at the end of a name less its ".par2".
std::size_t VolumeSuffixStart(std::string_view name) {
    // "movie.vol03+04" finds ".vol" at 5, the range "03+04" has digits on both sides of "+", and
    // the name is cut to "movie".
    const std::size_t vol = name.rfind(".vol");
    if (vol == std::string_view::npos) return std::string_view::npos;
    const std::string_view range = name.substr(vol + 4);
    const std::size_t plus = range.find('+');
    if (plus == std::string_view::npos || !AllDecimalDigits(range.substr(0, plus)) || !AllDecimalDigits(range.substr(plus + 1))) {
        return std::string_view::npos;
    }
    return vol;
}

}  // namespace

bool IsSetFileName(std::string_view path) {
    const std::optional<std::string> extension = ExtensionText(path);
    return extension && (EqualsIgnoringCase(*extension, "crc") || EqualsIgnoringCase(*extension, "par2"));
}

std::string FirstPartBeside(std::string_view setFile) {
    std::string_view name = setFile.substr(0, ExtensionStart(setFile));
    // The extension is dereferenced unchecked: the caller must have passed IsSetFileName.
    if (EqualsIgnoringCase(*ExtensionText(setFile), "par2")) {
        // The min with npos keeps the whole name when there is no volume suffix: "arch.7z.par2"
        // gives "arch.7z.001".
        name = name.substr(0, std::min(name.size(), VolumeSuffixStart(name)));
        return std::string(name) + "." + PartNumberText(1);
    }
    // A manifest's "crc" is replaced by the first number: movie.crc gives movie.001.
    return PartName(setFile, 1);
}

std::string ListingMask(std::string_view firstPart) {
    // "dir/movie.001" gives "movie.*".
    return DropLastCharacters(FileNameComponent(firstPart), kRemovedCharacters) + "*";
}

}  // namespace skarvel
