// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files a set's recovery data goes into and their names as par2cmdline gives them:
// NAME.par2 for the index (no recovery slices), NAME.volA+B.par2 for the volume of B slices
// from exponent A. A has the digits of the set's last exponent + 1 and B those of the
// largest volume's count, both padded with zeros ("vol07+3", "vol000+34").

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skarvel::par2 {

struct VolumeRange {
    std::uint32_t firstExponent;
    std::uint32_t count;
    friend bool operator==(const VolumeRange&, const VolumeRange&) = default;
};

// `total` slices from exponent 0 in volumes of at most `perVolume` each, as few as that
// allows, their counts as even as can be and the larger ones first.
std::vector<VolumeRange> PlanVolumes(std::uint32_t total, std::uint32_t perVolume);

std::string IndexFileName(std::string_view base);
// The name of each volume of `plan`, widths taken from the whole plan.
std::vector<std::string> VolumeFileNames(std::string_view base, const std::vector<VolumeRange>& plan);

}  // namespace skarvel::par2
