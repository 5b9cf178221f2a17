#include "split/PartSize.h"

#include "platform/Convert.h"

namespace skarvel {
namespace {

constexpr std::int64_t kBytesPerKilobyte = 1024;

bool ContainsAUnit(std::string_view text) {
    for (std::string_view unit : {"Кб.", "Мб.", "Гб."}) {
        if (text.find(unit) != std::string_view::npos) return true;
    }
    return false;
}

}  // namespace

std::int64_t ResolvePartSize(std::string_view text) {
    std::int64_t typedKilobytes = 0;
    if (!text.empty() && !ContainsAUnit(text)) typedKilobytes = StrToInt(text);
    std::int64_t size = typedKilobytes * kBytesPerKilobyte;
    for (const PartSizePreset& preset : kPartSizePresets) {
        if (text == preset.text) size = preset.bytes;
    }
    return size;
}

}  // namespace skarvel
