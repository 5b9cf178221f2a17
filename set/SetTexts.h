// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program tells of a set of parts and its manifest, in the window and on the command
// line alike: a part that is missing or does not fit, a manifest that cannot be read, what a
// checksum found.

#include <cstdint>
#include <string>

#include "base/Translation.h"
#include "checksum/Digest.h"

namespace skarvel {

std::string PartMissingText(const std::string& partName);
std::string PartDoesNotFitText(const std::string& partName);
std::string PartShortText(const std::string& partName);
// A set whose manifest never got its checksum: the split that cut `fileName` was stopped or
// failed on the way.
std::string SplitUnfinishedText(const std::string& fileName);
// A set's manifest or recovery file picked where its first part was wanted.
std::string SetFileIsNoPartText(const std::string& firstPartName);
// The join started from a middle part, so the manifest of the whole set was not checked.
inline constexpr const char* kCheckNotAppliedText =
    N_("Соединение начато не с первой части набора: собранный файл — не весь исходный, "
       "файл контрольной суммы не проверялся");

// The reasons of a manifest that holds no bytes, and of one that was read but is none.
inline constexpr const char* kManifestEmpty = N_("файл пуст");
inline constexpr const char* kManifestContentsWrong = N_("неверное содержимое");
// The note of a manifest that is there but cannot be used, found when nobody could be asked.
std::string ManifestUnreadableText(const std::string& manifestPath, const std::string& reason);

// The notes beside a set's outcome: the parts after its end, and what its checksum found.
std::string LeftoverPartsText(const std::string& partNames);
std::string ChecksumValuesText(std::int64_t expectedSize, const Digest& expected, std::int64_t foundSize,
                               const Digest& found);

}  // namespace skarvel
