#pragma once
// The part size box's text turned into a byte count: a preset's fixed count, or a typed
// number of kilobytes of 1024 bytes.

#include <array>
#include <cstdint>
#include <string_view>

namespace skarvel {

struct PartSizePreset {
    std::string_view text;
    std::int64_t bytes;
};

// The presets in the order the box lists them; only the first is in binary kilobytes.
inline constexpr std::array<PartSizePreset, 11> kPartSizePresets{{
    {"640Кб.", 655360},
    {"1.4Мб.", 1400000},
    {"10Мб.", 10000000},
    {"100Мб.", 100000000},
    {"185Мб.", 185000000},
    {"640Мб.", 640000000},
    {"700Мб.", 700000000},
    {"800Мб.", 800000000},
    {"1.4Гб.", 1400000000},
    {"3.0Гб.", 3000000000},
    {"4.7Гб.", 4697952000},
}};

inline constexpr std::string_view kDefaultPartSizeText = "10Мб.";

// 0 means the size is invalid. A text without a unit that is no integer raises
// "'%s' is not a valid integer value".
std::int64_t ResolvePartSize(std::string_view text);

}  // namespace skarvel
