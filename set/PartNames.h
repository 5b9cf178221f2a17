// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names that tie the parts of a split file together: part k of a path, the joined name
// built from the first part, and the listing mask that finds all parts of that name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skarvel {

// Decimal digits padded with zeros to at least three: 1 → "001", 1000 → "1000".
std::string PartNumberText(std::int64_t partNumber);

// The path with its extension replaced by "." and the part number text, or with them
// appended when it has no extension. A number in the path's own extension is never read.
std::string PartName(std::string_view path, std::int64_t partNumber);

// The manifest that describes a set of parts: the part name's rule with "crc" for the
// number. movie.avi and movie.001 both give movie.crc; dump gives dump.crc.
std::string ManifestName(std::string_view path);

// The number a part's name carries: its extension, when that is all decimal digits and the
// number and the next one fit an int. movie.001 gives 1, data.tar.000 gives 0, movie.avi
// nothing.
std::optional<int> PartNumberOf(std::string_view path);

// The path without the point and the number of its extension; a path whose extension is no
// number is given whole. song.flac.001 gives song.flac, movie.001 gives movie.
std::string NameLessNumber(std::string_view path);

// The manifest as Krusader and Total Commander name it: the name less its number with
// ".crc". For a numbered part it is ManifestName's own; they differ for other names.
std::string ManifestNameLessNumber(std::string_view path);

// The extension of a file name without its point: the text after the last point, when that
// point is not the name's first character (.profile has none) and something follows it.
std::optional<std::string> ExtensionText(std::string_view path);

// The name with its extension (as ExtensionText finds it) replaced by `extension`, or with it
// added when it has none; an empty extension leaves none. Фильм.mkv and avi give Фильм.avi.
std::string WithOtherExtension(std::string_view name, std::string_view extension);

// The name a part of the form NAME.EXT.NNN was cut from, NAME.EXT: the naming of 7-Zip,
// HJSplit, coreutils with an extension and Krusader. Nothing for movie.001, whose name has no
// extension, nor for .m.001, whose point leads the name.
std::optional<std::string> NameWithExtensionOf(std::string_view firstPart);

// The first part's path without its last three characters, followed by the extension text;
// no point is added. Three characters go whatever they are, so only a three-digit number
// goes whole. An extension that the rest already ends with, in any letter case, is not added
// again: arch.7z.001 and 7z give arch.7z.
std::string JoinedName(std::string_view firstPart, std::string_view extension);

// Whether the name is one of a set's own files rather than a part: its manifest (.crc) or a
// recovery file (.par2), in any letter case.
bool IsSetFileName(std::string_view path);
// The first part of the set that such a file describes: movie.crc, movie.par2 and
// movie.vol03+04.par2 give movie.001; arch.7z.par2 gives arch.7z.001.
std::string FirstPartBeside(std::string_view setFile);

// The first part's file name without its last three characters, followed by "*".
std::string ListingMask(std::string_view firstPart);

}  // namespace skarvel
