// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program tells of a set's recovery files, in the window and on the command line
// alike: files it could not write or read, parts rebuilt, damage the recovery data cannot
// cover. The PAR2 reader words its problems in English for the log of a developer; the user
// sees them here, in the texts of the catalog.

#include <cstdint>
#include <string>

#include "base/Translation.h"
#include "par2/SetReader.h"

namespace skarvel {

// Why a split's recovery files are left out.
inline constexpr const char* kTooManyPartsForRecoveryText = N_("в наборе больше 32768 частей");
inline constexpr const char* kRecoveryNameIsTheSourceText = N_("это имя исходного файла");
inline constexpr const char* kSourceChangedText = N_("исходный файл изменился во время разрезки");
// A split's recovery files that were not written, and why; the parts are whole all the same.
std::string RecoveryNotWrittenText(const std::string& indexPath, const std::string& reason);

// The recovery files beside a set that cannot be used, and why; the command goes on without.
std::string RecoveryUnusableText(const std::string& indexPath, const std::string& reason);
// The reasons: the reader's problem, a set that is not this one, a set not wholly described.
std::string ReaderProblemText(const par2::SetReading& reading);
inline constexpr const char* kRecoveryOfOtherFilesText = N_("они описывают другие файлы");

// A part rebuilt from the recovery files, a note of the join and of repair.
std::string PartRebuiltText(const std::string& partName);
// A part found damaged or missing, verify's notes.
std::string PartDamagedText(const std::string& partName);
std::string PartNotFoundText(const std::string& partName);
// A file of the recovery set that is no part of this set: it is read, never rebuilt.
std::string NotAPartText(const std::string& fileName);

// More slices are missing or damaged than the recovery files hold.
std::string TooFewRecoverySlicesText(std::uint32_t missing, std::uint32_t held);
// A part rebuilt whose MD5 is not the recorded one: nothing of it is kept.
std::string RebuiltPartWrongText(const std::string& partName);

// verify: a set that is not whole, and whether its recovery files can make it whole.
std::string SetRepairableText(std::uint32_t missing, std::uint32_t held);
std::string SetNotRepairableText(std::uint32_t missing, std::uint32_t held);
// verify: a set checked by its recovery files alone, without a manifest.
std::string SetSoundByRecoveryText(int partCount, std::int64_t size, const std::string& indexName);

// repair's outcomes.
std::string NoRecoveryFilesText(const std::string& indexName);
inline constexpr const char* kNothingToRepairText = N_("Набор частей цел: восстанавливать нечего!");
std::string PartsRepairedText(const std::string& partNames);

// The next-disk prompt: a part found damaged on its disk, asked for again from another copy;
// and what going on without a disk does.
std::string DamagedPartQuestion(const std::string& partName);
inline constexpr const char* kGoOnWithoutDiskHint = N_("Без этого диска часть будет восстановлена.");
// Where the volumes seen so far cannot rebuild it, those of the disks still to come may.
inline constexpr const char* kGoOnWithoutDiskPerhapsHint =
    N_("Без этого диска часть будет восстановлена, если файлов восстановления на следующих дисках хватит.");

}  // namespace skarvel
