// SPDX-License-Identifier: GPL-3.0-or-later
#include "split/SplitOutcome.h"

#include <stdexcept>

#include "platform/DecimalSeparator.h"
#include "text/PathComponents.h"
#include "text/SizeTexts.h"

namespace skarvel {

// The question names the file only, never its folder. With a link, it also names that link
// (`link->first`) and where it leads (`link->second`), and says the link itself is what gets
// replaced. Without one it gives just the count of parts that are there.
std::string PartsExistQuestion(const std::string& sourcePath, std::int64_t partsThere,
                               const std::optional<std::pair<std::string, std::string>>& link) {
    if (link) {
        return Formatted(_("Части файла %s уже существуют (%s); %s — ссылка на %s, заменится сама ссылка. Заменить?"),
                         {FileNameComponent(sourcePath), std::to_string(partsThere), FileNameComponent(link->first),
                          link->second});
    }
    return Formatted(_("Части файла %s уже существуют (%s). Заменить?"),
                     {FileNameComponent(sourcePath), std::to_string(partsThere)});
}

// Like the two notes below, it shows only the file name of the path, followed by the reason
// exactly as the caller worded it.
std::string LeftoverNotRemovedText(const std::string& partPath, const std::string& reason) {
    return Formatted(_("Часть прежнего набора %s не удалена: %s"), {FileNameComponent(partPath), reason});
}

std::string EarlierSetFileNotRemovedText(const std::string& path, const std::string& reason) {
    return Formatted(_("Файл прежнего набора %s не удалён: %s"), {FileNameComponent(path), reason});
}

std::string ManifestNotWrittenText(const std::string& manifestPath, const std::string& reason) {
    return Formatted(_("Файл контрольной суммы %s не записан: %s"), {FileNameComponent(manifestPath), reason});
}

// Each line starts with a newline, so the text can follow the Cancelled heading directly. Disks
// with no files are skipped. A disk with one file gives "folder: name"; with more, only the first
// and last are shown. For example, {a.001, a.002, a.003} in /mnt/x gives "\n/mnt/x: a.001 –
// a.003".
std::string DisksWrittenText(const std::vector<DiskWritten>& disks) {
    std::string lines;
    for (const DiskWritten& disk : disks) {
        if (disk.files.empty()) continue;
        lines += "\n" + disk.folder + ": " + disk.files.front();
        if (disk.files.size() > 1) lines += " – " + disk.files.back();
    }
    return lines;
}

// `declinedQuestion` is read only for Declined and `sourcePath` only for SourceIsAPart, which is
// why both may stay empty otherwise.
Report SplitReport(const SplitResult& result, const std::string& declinedQuestion, const std::string& sourcePath) {
    switch (result.outcome) {
        case SplitOutcome::NoRoom:
            // `missingBytes` appears in three units with the environment's decimal separator. For
            // PartLargerThanDisks the same field holds the part's size rather than a shortfall.
            return {ReportKind::Warning, Formatted(_("Не хватает места для частей файла: нужно ещё %s!"),
                                                   {ThreeUnitSizeText(result.missingBytes, DecimalSeparatorOfEnvironment())})};
        case SplitOutcome::FolderGivenTwice:
            // This reads `disks.front()`, so a FolderGivenTwice result must carry the repeated
            // folder as its first disk.
            return {ReportKind::Warning, Formatted(_("Папка %s указана дважды: каждый диск указывается один раз!"), {result.disks.front().folder})};
        case SplitOutcome::PartLargerThanDisks:
            return {ReportKind::Warning, Formatted(_("Часть файла (%s) не помещается ни на один из дисков: укажите части поменьше!"),
                                                   {ThreeUnitSizeText(result.missingBytes, DecimalSeparatorOfEnvironment())})};
        case SplitOutcome::Cancelled:
            // When no disk holds files, the text ends right after the heading.
            return {ReportKind::Cancelled, _("Разрезка файла прервана. На дисках остались:") + DisksWrittenText(result.disks)};
        case SplitOutcome::SourceIsAPart:
            return {ReportKind::Warning, Formatted(_("Файл %s — одна из его собственных частей: переименуйте его перед разрезкой!"),
                                                   {FileNameComponent(sourcePath)})};
        case SplitOutcome::Done: return {ReportKind::Done, _(kSplitDoneText)};
        case SplitOutcome::PartSizeInvalid: return {ReportKind::Warning, _(kPartSizeInvalidText)};
        case SplitOutcome::Declined: return {ReportKind::Declined, declinedQuestion};
        case SplitOutcome::Stopped: return {ReportKind::Stopped, _(kStoppedText)};
    }
    // Every enumerator returns above, so this is reached only for a value outside them; the throw
    // keeps the function from ending without a report.
    throw std::logic_error("SplitReport: an outcome without a report");
}

}  // namespace skarvel
