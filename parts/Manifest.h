// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The manifest that a split writes beside its parts (`name.crc`) and that a join checks: the
// joined file's name, size and CRC-32, one "key=value" line each. Pure text rules.
//
// Reading is lenient where another writer may differ harmlessly and strict where a value
// could mislead the check:
// - CRLF or LF line ends, a UTF-8 byte-order mark at the start, keys in any letter case,
//   hex digits in either case; blank lines, lines without "=" and unknown keys are skipped.
// - `filenameutf8=` wins over `filename=`, whichever comes first. A `filename=` that is not
//   valid UTF-8 is in a Windows tool's code page and is read as Windows-1251.
// - Blanks (spaces, tabs) around a key and around the size and CRC values are dropped: they
//   cannot belong to a key or a number. A name is kept byte for byte, since a file name may
//   begin or end with a blank; the joiner passes it through UsableFileName anyway.
// - A known key given twice makes the manifest unusable, even with the same value twice: no
//   writer does that, and a check must not pick one of two sizes or CRCs.
// - size (decimal digits, fitting in 64 bits signed) and crc32 (1 to 8 hex digits) must be
//   there and intact; a name may be missing (empty fileName).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skarvel {

struct PartSetManifest {
    std::string fileName;  // UTF-8 bytes; empty when none was recorded
    std::int64_t size = 0;
    std::uint32_t crc32 = 0;

    bool operator==(const PartSetManifest&) const = default;
};

// 8 upper-case hex digits.
std::string Crc32Text(std::uint32_t crc);

// "filename=<name>\r\nsize=<decimal>\r\ncrc32=<8 upper hex>\r\n". The name goes in as given;
// one holding a line break cannot be read back whole, so give such a name as empty.
std::string ManifestText(const PartSetManifest& manifest);

std::optional<PartSetManifest> ParseManifest(std::string_view text);

// The recorded name as a name for a file in the joiner's folder, or nothing when it cannot be
// one. The name comes from outside (another tool, maybe a hostile one), so only its last
// component counts: the text after its last backslash, as written on Windows. Then an empty
// name, ".", "..", or one holding "/" or a NUL byte gives nothing.
std::optional<std::string> UsableFileName(std::string_view recorded);

}  // namespace skarvel
