#include "parts/PartNames.h"

#include "parts/PathComponents.h"
#include "parts/Utf8.h"

namespace skarvel {
namespace {

constexpr std::size_t kRemovedCharacters = 3;  // the digits of a three-digit part number

}  // namespace

std::string PartNumberText(std::int64_t partNumber) {
    std::string digits = std::to_string(partNumber);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return digits;
}

std::string PartName(std::string_view path, std::int64_t partNumber, PathSyntax syntax) {
    const std::size_t extension = ExtensionStart(path, syntax);
    std::string result(path.substr(0, extension));
    result += '.';
    result += PartNumberText(partNumber);
    return result;
}

std::string JoinedName(std::string_view firstPart, std::string_view extension) {
    return DropLastCharacters(firstPart, kRemovedCharacters) + std::string(extension);
}

std::string ListingMask(std::string_view firstPart, PathSyntax syntax) {
    return DropLastCharacters(FileNameComponent(firstPart, syntax), kRemovedCharacters) + "*";
}

}  // namespace skarvel
