// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The manifest that a split writes beside its parts (`name.crc`) and that a join checks: the
// joined file's name, size and CRC-32, one "key=value" line each. Pure text rules.
//
// Reading is lenient where another writer may differ harmlessly and strict where a value
// could mislead the check:
// - CRLF or LF line ends, a UTF-8 byte-order mark at the start, keys in any letter case,
//   hex digits in either case; blank lines, lines without "=" and unknown keys are skipped.
// - `filenamebytes=` (Skarvel's own key, which other tools skip) wins over the others: the
//   source's name byte for byte, each byte but the printable ASCII ones as "%XX", written where
//   `filename=` cannot carry the name as it is (not UTF-8, or a "\\" in it). One that is not
//   such a text is left out. Else `filenameutf8=` wins over `filename=`, whichever comes
//   first. A `filename=` that is not valid UTF-8 is in a Windows tool's code page and is read
//   as Windows-1251.
// - Blanks (spaces, tabs) around a key and around the size and CRC values are dropped: they
//   cannot belong to a key or a number. A name is kept byte for byte after "filename=", since
//   a file name may begin or end with a blank; after "filename = ", written with blanks before
//   the "=", the blanks around it go as for the other keys. The joiner passes it through
//   UsableFileName anyway.
// - A known key given twice makes the manifest unusable, even with the same value twice: no
//   writer does that, and a check must not pick one of two sizes or CRCs.
// - size (decimal digits, fitting in 64 bits signed) must be there and intact, and so must
//   crc32 (1 to 8 hex digits) when it is there; without it the manifest is an unfinished one.
//   A name may be missing (empty fileName).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "checksum/Digest.h"

namespace skarvel {

struct PartSetManifest {
    std::string fileName;  // UTF-8 bytes; empty when none was recorded
    std::int64_t size = 0;
    // The CRC-32 of the set's bytes. None in the manifest that a split writes before its parts
    // and completes after the last: such a set never counts as whole.
    std::optional<Digest> digest;
    // The name is a Linux name as it was (from `filenamebytes=`): no Windows rule applies to it.
    bool nativeName = false;

    bool Finished() const { return digest.has_value(); }
    bool operator==(const PartSetManifest&) const = default;
};

// "filename=<name>\r\nsize=<decimal>\r\ncrc32=<8 upper hex>\r\n", the last line only when it is
// finished, so that the finished text continues the unfinished one, and a line
// "filenamebytes=" after the first where the name is no UTF-8 or holds a "\\". A name holding
// CR, LF or NUL goes in empty in `filename=`: it would add lines of its own.
std::string ManifestText(const PartSetManifest& manifest);

std::optional<PartSetManifest> ParseManifest(std::string_view text);

// The recorded name as a name for a file in the joiner's folder, or nothing when it cannot be
// one. The name comes from outside (another tool, maybe a hostile one), so only its last
// component counts: the text after its last backslash, as written on Windows, unless it is a
// native name. Nor may it land hidden (".bashrc", "..profile"): its leading full stops go, so
// ".bashrc" gives "bashrc". A name of nothing but full stops, an empty one, or one holding "/"
// or a NUL byte gives nothing.
std::optional<std::string> UsableFileName(std::string_view recorded, bool native = false);

}  // namespace skarvel
