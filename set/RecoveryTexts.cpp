// SPDX-License-Identifier: GPL-3.0-or-later
#include "set/RecoveryTexts.h"

#include <string_view>

#include "set/SetTexts.h"
#include "text/PathComponents.h"

namespace skarvel {
namespace {

// The reader's problems with the texts the user sees.
struct ProblemText {
    // english is what the reader reports and is compared by its text; shown is the catalog key,
    // marked with N_ so it is collected there and translated only where it is returned through
    // _().
    std::string_view english;
    const char* shown;
};
// Searched from the top for the first entry whose English text equals the reader's problem; the
// order of the entries does not matter while no text repeats.
constexpr ProblemText kProblemTexts[] = {
    {par2::problem::kIdNotItsMd5, N_("код набора не совпадает с его описанием")},
    {par2::problem::kMainPacketLength, N_("главный пакет неверной длины")},
    {par2::problem::kSliceSize, N_("недопустимый размер блока")},
    {par2::problem::kTooManyFiles, N_("файлов больше, чем указано в главном пакете")},
    {par2::problem::kFileNamedTwice, N_("файл указан в главном пакете дважды")},
    {par2::problem::kDescriptionShort, N_("описание файла слишком короткое")},
    {par2::problem::kNoPlainFileName, N_("недопустимое имя файла в описании")},
    {par2::problem::kChecksumsDoNotFit, N_("контрольные суммы блоков не подходят к длине файла")},
    {par2::problem::kTooManySlices, N_("блоков больше 32768")},
};

}  // namespace

std::string RecoveryNotWrittenText(const std::string& indexPath, const std::string& reason) {
    // Only the file name of the index is shown, never its folder.
    return Formatted(_("Файлы восстановления %s не записаны: %s"), {FileNameComponent(indexPath), reason});
}

std::string RecoveryUnusableText(const std::string& indexPath, const std::string& reason) {
    return Formatted(_("Файлы восстановления %s не прочитаны (%s); они не используются"),
                     {FileNameComponent(indexPath), reason});
}

std::string ReaderProblemText(const par2::SetReading& reading) {
    using Status = par2::SetReading::Status;
    // Each status but Complete has a reason; the caller only asks for one when the reading is not
    // Complete.
    switch (reading.status) {
        case Status::NoMainPacket: return _("нет описания набора");
        case Status::Incomplete: return _("описаны не все файлы набора");
        case Status::Unusable:
            for (const ProblemText& problem : kProblemTexts) {
                // A problem the table does not list still gets a reason: the general text below.
                if (problem.english == reading.problem) return _(problem.shown);
            }
            return _(kManifestContentsWrong);
        // Complete is no problem, so it falls through to an empty string.
        case Status::Complete: break;
    }
    return {};
}

std::string PartRebuiltText(const std::string& partName) {
    return Formatted(_("Часть файла %s восстановлена по файлам восстановления"), {partName});
}

std::string PartDamagedText(const std::string& partName) {
    return Formatted(_("Часть файла %s повреждена"), {partName});
}

std::string PartNotFoundText(const std::string& partName) {
    return Formatted(_("Часть файла %s не найдена"), {partName});
}

std::string NotAPartText(const std::string& fileName) {
    return Formatted(_("Файл %s из описания набора не часть этого набора и не восстанавливается"), {fileName});
}

std::string TooFewRecoverySlicesText(std::uint32_t missing, std::uint32_t held) {
    // std::to_string prints the counts as plain decimals with no grouping: 1500 missing of 1200
    // held reads as "1500" and "1200".
    return Formatted(_("Части не восстановить: недостаёт блоков: %s, а в файлах восстановления их %s!"),
                     {std::to_string(missing), std::to_string(held)});
}

std::string RebuiltPartWrongText(const std::string& partName) {
    return Formatted(_("Восстановленная часть файла %s не совпадает с описанием набора: она не сохранена!"),
                     {partName});
}

std::string SetRepairableText(std::uint32_t missing, std::uint32_t held) {
    return Formatted(_("Набор частей повреждён; файлы восстановления могут его восстановить (недостаёт блоков: %s, "
                       "в файлах восстановления: %s)!"),
                     {std::to_string(missing), std::to_string(held)});
}

std::string SetNotRepairableText(std::uint32_t missing, std::uint32_t held) {
    return Formatted(_("Набор частей повреждён, и файлов восстановления не хватит (недостаёт блоков: %s, "
                       "в файлах восстановления: %s)!"),
                     {std::to_string(missing), std::to_string(held)});
}

// The size is printed as a plain byte count, with no unit scaling.
std::string SetSoundByRecoveryText(int partCount, std::int64_t size, const std::string& indexName) {
    return Formatted(_("ok: частей: %s, %s байт, проверено по %s"),
                     {std::to_string(partCount), std::to_string(size), indexName});
}

std::string NoRecoveryFilesText(const std::string& indexName) {
    return Formatted(_("Не найдены файлы восстановления %s!"), {indexName});
}

std::string PartsRepairedText(const std::string& partNames) {
    return Formatted(_("Части файла восстановлены: %s"), {partNames});
}

std::string DamagedPartQuestion(const std::string& partName) {
    // The format holds two %s, so the part name is passed twice.
    return Formatted(_("Часть файла %s повреждена. Укажите место размещения другой её копии: %s"),
                     {partName, partName});
}

}  // namespace skarvel
