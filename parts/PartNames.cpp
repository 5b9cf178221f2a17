// SPDX-License-Identifier: GPL-3.0-or-later
#include "parts/PartNames.h"

#include "parts/PathComponents.h"
#include "parts/Utf8.h"

namespace skarvel {
namespace {

constexpr std::size_t kRemovedCharacters = 3;  // the digits of a three-digit part number

// The path with its extension, or after it when it has none, replaced by "." and `suffix`.
std::string WithExtension(std::string_view path, std::string_view suffix, PathSyntax syntax) {
    std::string result(path.substr(0, ExtensionStart(path, syntax)));
    result += '.';
    result += suffix;
    return result;
}

}  // namespace

std::string PartNumberText(std::int64_t partNumber) {
    std::string digits = std::to_string(partNumber);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return digits;
}

std::string PartName(std::string_view path, std::int64_t partNumber, PathSyntax syntax) {
    return WithExtension(path, PartNumberText(partNumber), syntax);
}

std::string ManifestName(std::string_view path, PathSyntax syntax) { return WithExtension(path, "crc", syntax); }

std::string JoinedName(std::string_view firstPart, std::string_view extension) {
    return DropLastCharacters(firstPart, kRemovedCharacters) + std::string(extension);
}

std::string ListingMask(std::string_view firstPart, PathSyntax syntax) {
    return DropLastCharacters(FileNameComponent(firstPart, syntax), kRemovedCharacters) + "*";
}

}  // namespace skarvel
