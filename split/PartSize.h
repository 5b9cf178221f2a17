// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The part size box's text turned into a byte count: a preset's fixed count, or a typed
// number of kilobytes of 1024 bytes.

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

#include "base/Translation.h"

namespace skarvel {

struct PartSizePreset {
    std::string_view text;
    std::int64_t bytes;
    // Its form in Latin letters where the unit's rule does not give it.
    std::string_view latin = {};
};

// The presets in the order the box lists them; only the first is in binary kilobytes. The box
// shows them translated; the English forms, whose units are spelt in Latin letters ("10MB.",
// and for the first "640KiB." or "640KB."), are accepted in every language, as the Russian
// ones are.
inline constexpr std::array<PartSizePreset, 12> kPartSizePresets{{
    {N_("640Кб."), 655360},
    {N_("1.4Мб."), 1400000},
    {N_("10Мб."), 10000000},
    {N_("100Мб."), 100000000},
    {N_("185Мб."), 185000000},
    {N_("640Мб."), 640000000},
    {N_("700Мб."), 700000000},
    {N_("800Мб."), 800000000},
    {N_("1.4Гб."), 1400000000},
    {N_("3.0Гб."), 3000000000},
    {N_("4.7Гб."), 4697952000},
    // The largest file FAT holds; after the others, so that a typed "4" still gives "4.7Гб.".
    {N_("4 ГБ FAT32"), 4294967295, "4 GB FAT32"},
}};

// The preset that makes the parts as large as the disks they go on allow (split/DiskPlan.h),
// last in the box; on the command line also as "fill".
inline constexpr std::string_view kFillDiskText = N_("По размеру диска");
inline constexpr std::string_view kFillDiskWord = "fill";

inline constexpr std::string_view kDefaultPartSizeText = N_("10Мб.");

// 0 means the size is invalid. A preset is matched in its Russian form or in its Latin one. A text without a unit that is no integer raises
// "'%s' is not a valid integer value".
std::int64_t ResolvePartSize(std::string_view text);

// As ResolvePartSize, and also a count of bytes with a suffix as `split -b` reads them: K, M,
// G, T (k and m too) for powers of 1024, with "B" after them for powers of 1000, with "iB"
// for powers of 1024 again ("10M", "10MB", "10MiB"). A count too large for 64 bits gives 0.
std::int64_t ResolveCommandLinePartSize(std::string_view text);

// How a split is asked to cut its file, resolved once where the request comes in: parts of a
// size, or a number of parts of one size (as coreutils `split -b` and `split -n`).
struct PartBytes {
    std::int64_t bytes;  // 0 when the size given is invalid
};
struct PartCount {
    std::int64_t count;
};
// Parts as large as the smallest disk known before the split allows, with the set's files.
struct FillDisk {};
using PartSizing = std::variant<PartBytes, PartCount, FillDisk>;

// The box's text as the window resolves it: "По размеру диска" (in the user's language too)
// fills the disk, any other text is ResolvePartSize's.
PartSizing ResolvePartSizing(std::string_view text);
// The same with the command line's forms, "fill" among them.
PartSizing ResolveCommandLinePartSizing(std::string_view text);

// The size of all but the last of `partCount` parts of `sourceSize` bytes, as coreutils
// `split -n` cuts them: an even share rounded down, the last part taking the rest; a source
// of fewer bytes than parts gets parts of one byte and empty ones after them. 0 for a count
// below 1.
std::int64_t PartSizeForCount(std::int64_t sourceSize, std::int64_t partCount);

}  // namespace skarvel
