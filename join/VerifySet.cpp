// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/VerifySet.h"

#include "join/JoinOutcome.h"
#include "join/PartSet.h"
#include "parts/PartNames.h"
#include "parts/PathComponents.h"
#include "checksum/Crc32.h"
#include "checksum/FileCrc32.h"
#include "platform/FileStream.h"

namespace skarvel {
namespace {

std::string NoManifestText(const std::string& firstPart) {
    return "Не найден файл контрольной суммы " + FileNameComponent(ManifestName(firstPart)) + "!";
}

std::string SetIsSoundText(const PartSetManifest& manifest, int partCount) {
    return "ok: " + PrintableName(manifest.fileName) + ", " + std::to_string(manifest.size) + " байт, частей: " +
           std::to_string(partCount) + ", CRC-32 " + Crc32Text(manifest.crc32);
}

// The CRC-32 of the set's parts read in order, the progress moving as they are summed.
std::uint32_t SumOfParts(const std::string& firstPart, int partCount, std::int64_t total, ProgressIndicator& progress,
                         MessageProcessor& messages) {
    std::uint32_t crc = kCrc32OfNothing;
    std::int64_t before = 0;
    std::string current = firstPart;
    for (int k = 1, number = StartingNumber(firstPart); k <= partCount; ++k, current = PartName(current, ++number)) {
        TFileStream part = TFileStream::OpenForReading(current);
        const std::int64_t size = part.Size();
        crc = Crc32OfFile(part, {0, size}, crc, [&](std::int64_t summed) {
            progress.SetPosition(PercentDone(before + summed, total));
            LetMessagesThrough(messages);
        });
        before += size;
        part.Close();
    }
    return crc;
}

}  // namespace

Report VerifyPartSet(const std::string& firstPart, ProgressIndicator& progress, MessageProcessor& messages,
                     CommandNotes& notes) {
    TFileStream::OpenForReading(firstPart).Close();
    const std::optional<PartSetManifest> manifest = ReadManifestBeside(firstPart, notes);
    if (!manifest) return {ReportKind::Warning, NoManifestText(firstPart)};
    const PartSetCheck check = CheckPartSet(firstPart, manifest->size);
    if (const std::optional<JoinResult> refusal = RefusalOf(check, notes)) return JoinReport(*refusal, firstPart);
    progress.SetPosition(0);
    const std::uint32_t crc = SumOfParts(firstPart, check.partCount, manifest->size, progress, messages);
    if (!MatchesManifest(*manifest, manifest->size, crc, notes)) return {ReportKind::Warning, kPartsChecksumMismatchText};
    return {ReportKind::Done, SetIsSoundText(*manifest, check.partCount)};
}

}  // namespace skarvel
