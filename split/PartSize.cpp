// SPDX-License-Identifier: GPL-3.0-or-later
#include "split/PartSize.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/Translation.h"
#include "text/Convert.h"

namespace skarvel {
namespace {

constexpr std::int64_t kBytesPerKilobyte = 1024;

// A preset's unit as the box writes it, and in Latin letters, as the English box showed it
// and as a script may type it whatever its language. The kilobyte's preset is the one of
// 1024 bytes, which the English box now calls by its IEC name.
struct UnitSpelling {
    std::string_view russian;
    std::string_view latin;
    std::string_view iec;  // empty: the unit's presets are decimal, no IEC name fits them
};
constexpr UnitSpelling kUnitSpellings[] = {{"Кб.", "KB.", "KiB."}, {"Мб.", "MB.", ""}, {"Гб.", "GB.", ""}};

bool ContainsAUnit(std::string_view text) {
    for (const UnitSpelling& unit : kUnitSpellings) {
        for (const std::string_view spelling : {unit.russian, unit.latin, unit.iec}) {
            if (!spelling.empty() && text.find(spelling) != std::string_view::npos) return true;
        }
    }
    return false;
}

// The preset's text with its unit spelt otherwise: "10Мб." is "10MB.", "640Кб." is "640KiB.";
// nothing where the unit has no such spelling.
std::optional<std::string> OtherForm(std::string_view preset, std::string_view UnitSpelling::*spelling) {
    std::string text(preset);
    for (const UnitSpelling& unit : kUnitSpellings) {
        if (const std::size_t at = text.find(unit.russian); at != std::string::npos) {
            if ((unit.*spelling).empty()) return std::nullopt;
            text.replace(at, unit.russian.size(), unit.*spelling);
        }
    }
    return text;
}

bool IsPreset(std::string_view text, const PartSizePreset& preset) {
    if (!preset.latin.empty()) return text == preset.text || text == preset.latin;
    return text == preset.text || text == OtherForm(preset.text, &UnitSpelling::latin) ||
           text == OtherForm(preset.text, &UnitSpelling::iec);
}

bool IsFillDiskText(std::string_view text) { return text == kFillDiskText || text == _(kFillDiskText.data()); }

struct Multiplier {
    std::string_view suffix;
    std::int64_t bytes;
};

constexpr std::int64_t kKibi = 1024, kKilo = 1000;
constexpr Multiplier kMultipliers[] = {
    {"K", kKibi}, {"k", kKibi}, {"KiB", kKibi}, {"kiB", kKibi}, {"KB", kKilo}, {"kB", kKilo},
    {"M", kKibi * kKibi}, {"m", kKibi * kKibi}, {"MiB", kKibi * kKibi}, {"miB", kKibi * kKibi},
    {"MB", kKilo * kKilo}, {"mB", kKilo * kKilo},
    {"G", kKibi * kKibi * kKibi}, {"GiB", kKibi * kKibi * kKibi}, {"GB", kKilo * kKilo * kKilo},
    {"T", kKibi * kKibi * kKibi * kKibi}, {"TiB", kKibi * kKibi * kKibi * kKibi},
    {"TB", kKilo * kKilo * kKilo * kKilo},
};

// The bytes of "<digits><suffix>", nothing for a text of another form, 0 when it does not fit.
std::optional<std::int64_t> BytesWithSuffix(std::string_view text) {
    const std::size_t digits = text.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string_view::npos) return std::nullopt;
    const std::string_view suffix = text.substr(digits);
    for (const Multiplier& multiplier : kMultipliers) {
        if (suffix != multiplier.suffix) continue;
        std::int64_t count = 0;
        for (char c : text.substr(0, digits)) {
            if (__builtin_mul_overflow(count, 10, &count) || __builtin_add_overflow(count, c - '0', &count)) return 0;
        }
        std::int64_t bytes = 0;
        if (__builtin_mul_overflow(count, multiplier.bytes, &bytes)) return 0;
        return bytes;
    }
    return std::nullopt;
}

}  // namespace

std::int64_t ResolveCommandLinePartSize(std::string_view text) {
    if (const std::optional<std::int64_t> bytes = BytesWithSuffix(text)) return *bytes;
    return ResolvePartSize(text);
}

std::int64_t PartSizeForCount(std::int64_t sourceSize, std::int64_t partCount) {
    if (partCount < 1 || sourceSize < 0) return 0;
    return std::max<std::int64_t>(sourceSize / partCount, 1);
}

std::int64_t ResolvePartSize(std::string_view text) {
    for (const PartSizePreset& preset : kPartSizePresets) {
        if (IsPreset(text, preset)) return preset.bytes;
    }
    std::int64_t typedKilobytes = 0;
    if (!text.empty() && !ContainsAUnit(text)) typedKilobytes = StrToInt(text);
    return typedKilobytes * kBytesPerKilobyte;
}

PartSizing ResolvePartSizing(std::string_view text) {
    if (IsFillDiskText(text)) return FillDisk{};
    return PartBytes{ResolvePartSize(text)};
}

PartSizing ResolveCommandLinePartSizing(std::string_view text) {
    if (IsFillDiskText(text) || text == kFillDiskWord) return FillDisk{};
    return PartBytes{ResolveCommandLinePartSize(text)};
}

}  // namespace skarvel
