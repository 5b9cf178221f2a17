// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names that tie the parts of a split file together: part k of a path, the joined name
// built from the first part, and the listing mask that finds all parts of that name.

#include <cstdint>
#include <string>
#include <string_view>

#include "parts/PathSyntax.h"

namespace skarvel {

// Decimal digits padded with zeros to at least three: 1 → "001", 1000 → "1000".
std::string PartNumberText(std::int64_t partNumber);

// The path with its extension replaced by "." and the part number text, or with them
// appended when it has no extension. A number in the path's own extension is never read.
std::string PartName(std::string_view path, std::int64_t partNumber,
                     PathSyntax syntax = PathSyntax::Posix);

// The manifest that describes a set of parts: the part name's rule with "crc" for the
// number. movie.avi and movie.001 both give movie.crc; dump gives dump.crc.
std::string ManifestName(std::string_view path, PathSyntax syntax = PathSyntax::Posix);

// The first part's path without its last three characters, followed by the extension text;
// no point is added. Three characters go whatever they are, so only a three-digit number
// goes whole.
std::string JoinedName(std::string_view firstPart, std::string_view extension);

// The first part's file name without its last three characters, followed by "*".
std::string ListingMask(std::string_view firstPart, PathSyntax syntax = PathSyntax::Posix);

}  // namespace skarvel
