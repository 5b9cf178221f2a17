// SPDX-License-Identifier: GPL-3.0-or-later
#include "set/Manifest.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "text/DecimalNumber.h"
#include "text/Utf8.h"
#include "text/Windows1251.h"

namespace skarvel {
namespace {

// The UTF-8 byte-order mark, dropped only at the very start of the text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t";

// A text of nothing but blanks gives an empty view; "  12\t" gives "12".
std::string_view WithoutBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Only ASCII letters are folded, so the word passed must already be lower case.
bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view lowerCaseWord) {
    if (text.size() != lowerCaseWord.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != lowerCaseWord[i]) return false;
    }
    return true;
}

// An empty text is never all digits; with hex, letters a to f are accepted in either case.
bool AllDigits(std::string_view text, bool hex) {
    for (const char c : text) {
        const bool digit = c >= '0' && c <= '9';
        const bool hexLetter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!digit && !(hex && hexLetter)) return false;
    }
    return !text.empty();
}

std::optional<std::int64_t> ParseSize(std::string_view text) { return DecimalNumber<std::int64_t>(text); }

std::optional<std::uint32_t> ParseCrc(std::string_view text) {
    // At most 8 hex digits always fit in 32 bits, so the conversion cannot overflow; "0000abcd"
    // gives 0xABCD, while 9 digits are refused even when they lead with zeros.
    if (text.size() > 8 || !AllDigits(text, true)) return std::nullopt;
    std::uint32_t crc = 0;
    std::from_chars(text.data(), text.data() + text.size(), crc, 16);
    return crc;
}

// Count is no key: it sizes the value array, which each key indexes by its place in this list.
enum class Key { FileName, FileNameUtf8, FileNameBytes, Size, Crc32, Count };

std::optional<Key> KnownKey(std::string_view key) {
    if (EqualsIgnoringAsciiCase(key, "filename")) return Key::FileName;
    if (EqualsIgnoringAsciiCase(key, "filenameutf8")) return Key::FileNameUtf8;
    if (EqualsIgnoringAsciiCase(key, "filenamebytes")) return Key::FileNameBytes;
    if (EqualsIgnoringAsciiCase(key, "size")) return Key::Size;
    if (EqualsIgnoringAsciiCase(key, "crc32")) return Key::Crc32;
    return std::nullopt;
}

// The raw value of each known key, as found.
class ManifestLines {
public:
    // False when a known key comes a second time.
    bool Take(std::string_view line) {
        // Lines without "=" and unknown keys are skipped; a key is matched after its blanks are
        // trimmed, so " Size =1" counts as size.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return true;
        const std::optional<Key> key = KnownKey(WithoutBlanks(line.substr(0, equals)));
        if (!key) return true;
        std::optional<std::string_view>& value = values_[static_cast<std::size_t>(*key)];
        if (value) return false;
        value = line.substr(equals + 1);
        // "filename = x" is written with blanks around its "=": they are no part of the name,
        // which is kept byte for byte only from "filename=" written without them.
        const std::string_view before = line.substr(0, equals);
        // "filename = movie.avi " yields "movie.avi", while "filename= x" keeps " x" as it is.
        if (!before.empty() && kBlanks.find(before.back()) != std::string_view::npos) value = WithoutBlanks(*value);
        return true;
    }

    // The views point into the text that was parsed, which must outlive these lines.
    std::optional<std::string_view> operator[](Key key) const { return values_[static_cast<std::size_t>(key)]; }

private:
    std::array<std::optional<std::string_view>, static_cast<std::size_t>(Key::Count)> values_;
};

// Calls `take` with each line, without its line end, as long as it returns true.
template <typename Take>
bool EachLine(std::string_view text, Take take) {
    // A last line without a line end is still passed on; blank lines are passed too, and Take
    // skips them for having no "=".
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!take(line)) return false;
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return true;
}

// `filename=` as a Windows tool writes it, in the system's code page: a name that is no
// UTF-8 is read as Windows-1251, the code page of the Russian systems these sets come from.
std::string RecordedName(std::string_view name) {
    return IsValidUtf8(name) ? std::string(name) : Windows1251ToUtf8(name);
}

// Bytes that stand for themselves in `filenamebytes=`: printable ASCII but the escape and the
// backslash.
bool StandsForItself(unsigned char byte) { return byte > 0x20 && byte < 0x7F && byte != '%' && byte != '\\'; }

// Each byte that cannot stand for itself becomes "%" followed by its hex, so a space is written as
// "%" plus the hex of 0x20.
std::string EscapedBytes(std::string_view name) {
    std::string text;
    for (const char c : name) {
        const auto byte = static_cast<std::uint8_t>(c);
        text += StandsForItself(byte) ? std::string(1, c) : '%' + HexOf({&byte, 1});
    }
    return text;
}

// Gives nothing for a raw byte that should have been escaped, or for a "%" without exactly two hex
// digits after it: "a%2" and "a%zz" both fail.
std::optional<std::string> UnescapedBytes(std::string_view text) {
    std::string name;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            if (!StandsForItself(static_cast<unsigned char>(text[i]))) return std::nullopt;
            name += text[i];
            continue;
        }
        unsigned int byte = 0;
        const std::string_view digits = text.substr(i + 1, 2);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), byte, 16);
        if (digits.size() != 2 || error != std::errc() || end != digits.data() + 2) return std::nullopt;
        name += static_cast<char>(byte);
        i += 2;
    }
    return name;
}

// What filename= cannot carry as it is: a name that is no UTF-8 is read back as Windows-1251,
// and one holding a backslash is cut there.
bool NeedsItsBytesKept(std::string_view name) {
    return !IsValidUtf8(name) || name.find('\\') != std::string_view::npos;
}

}  // namespace

std::string ManifestText(const PartSetManifest& manifest) {
    // The string view is three characters long so that NUL is searched for too. Such a name is
    // written neither in filename= nor in filenamebytes=.
    const bool injects = manifest.fileName.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
    std::string text = "filename=" + (injects ? std::string() : manifest.fileName) + "\r\n";
    if (!injects && NeedsItsBytesKept(manifest.fileName)) text += "filenamebytes=" + EscapedBytes(manifest.fileName) + "\r\n";
    text += "size=" + std::to_string(manifest.size) + "\r\n";
    if (manifest.digest) text += "crc32=" + DigestHex(*manifest.digest) + "\r\n";
    return text;
}

std::optional<PartSetManifest> ParseManifest(std::string_view text) {
    // After the mark, a known key given twice makes the whole manifest unusable.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    ManifestLines lines;
    if (!EachLine(text, [&](std::string_view line) { return lines.Take(line); })) return std::nullopt;

    const auto sizeText = lines[Key::Size];
    const auto crcText = lines[Key::Crc32];
    // A missing or malformed size rejects the manifest; so does a crc32 that is present but
    // malformed, while a missing one only leaves it unfinished.
    if (!sizeText) return std::nullopt;
    const std::optional<std::int64_t> size = ParseSize(WithoutBlanks(*sizeText));
    if (!size) return std::nullopt;
    std::optional<Digest> digest;
    if (crcText) {
        const std::optional<std::uint32_t> crc = ParseCrc(WithoutBlanks(*crcText));
        if (!crc) return std::nullopt;
        digest = Crc32Digest(*crc);
    }
    // A filenamebytes= that does not decode is not fatal: the name then comes from the other keys.
    if (const auto bytesText = lines[Key::FileNameBytes]) {
        if (const std::optional<std::string> bytes = UnescapedBytes(WithoutBlanks(*bytesText))) {
            return PartSetManifest{*bytes, *size, digest, true};
        }
    }
    if (const auto utf8Name = lines[Key::FileNameUtf8]) return PartSetManifest{std::string(*utf8Name), *size, digest};
    // Without any name key, the name is read from an empty text.
    return PartSetManifest{RecordedName(lines[Key::FileName].value_or("")), *size, digest};
}

std::optional<std::string> UsableFileName(std::string_view recorded, bool native) {
    // "C:\Films\.movie.avi" gives "movie.avi"; for a native name the backslashes stay part of it.
    const std::size_t backslash = native ? std::string_view::npos : recorded.rfind('\\');
    std::string_view name = backslash == std::string_view::npos ? recorded : recorded.substr(backslash + 1);
    // When the name is all full stops, find_first_not_of gives npos, which the min clips to the
    // size, leaving it empty.
    name.remove_prefix(std::min(name.find_first_not_of('.'), name.size()));
    if (name.empty()) return std::nullopt;
    if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos) return std::nullopt;
    return std::string(name);
}

}  // namespace skarvel
