// SPDX-License-Identifier: GPL-3.0-or-later
#include "set/SetTexts.h"

#include "text/PathComponents.h"

namespace skarvel {

// The part's name goes into the translated text whole, as passed, path and all; no component is
// taken from it.
std::string PartMissingText(const std::string& partName) {
    return Formatted(_("Не найдена часть файла: %s!"), {partName});
}

std::string PartDoesNotFitText(const std::string& partName) {
    return Formatted(_("Часть файла %s не подходит к остальным частям!"), {partName});
}

std::string PartShortText(const std::string& partName) {
    return Formatted(_("Часть файла %s неполная!"), {partName});
}

std::string SplitUnfinishedText(const std::string& fileName) {
    return Formatted(_("Разрезка файла %s не была завершена: набор частей неполный!"), {fileName});
}

// The name given is the first part's, the one the user is told to pick instead.
std::string SetFileIsNoPartText(const std::string& firstPartName) {
    return Formatted(_("Это не часть файла, а файл контрольной суммы или восстановления набора. Выберите первую часть: %s!"),
                     {firstPartName});
}

// Only the manifest's file name, cut from its path by FileNameComponent, goes into the note; the
// reason goes in as passed.
std::string ManifestUnreadableText(const std::string& manifestPath, const std::string& reason) {
    return Formatted(_("Файл контрольной суммы %s не прочитан (%s); соединение без проверки"),
                     {FileNameComponent(manifestPath), reason});
}

// The caller joins the parts' names into this one string beforehand.
std::string LeftoverPartsText(const std::string& partNames) {
    return Formatted(_("Части после конца набора не соединены: %s"), {partNames});
}

std::string ChecksumValuesText(std::int64_t expectedSize, const Digest& expected, std::int64_t foundSize,
                               const Digest& found) {
    // Sizes go in as decimal numbers from std::to_string, the digests as hex from DigestHex, the
    // expected pair before the found one.
    return Formatted(_("Ожидалось: размер %s, CRC-32 %s; получено: размер %s, CRC-32 %s"),
                     {std::to_string(expectedSize), DigestHex(expected), std::to_string(foundSize), DigestHex(found)});
}

}  // namespace skarvel
