// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/VerifySet.h"

#include <chrono>

#include "base/Errors.h"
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

// The recorded name is outside input: no control character of it reaches a terminal.
std::string Printable(std::string name) {
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return name;
}

std::string SetIsSoundText(const PartSetManifest& manifest, int partCount) {
    return "ok: " + Printable(manifest.fileName) + ", " + std::to_string(manifest.size) + " байт, частей: " +
           std::to_string(partCount) + ", CRC-32 " + Crc32Text(manifest.crc32);
}

// The CRC-32 of the set's parts read in order, the progress moving as they are summed. One
// buffer serves every part: a set of many small parts costs what its bytes cost.
std::uint32_t SumOfParts(const std::string& firstPart, int partCount, std::int64_t total, ProgressIndicator& progress,
                         MessageProcessor& messages) {
    using Clock = std::chrono::steady_clock;
    ChunkSummer summer(kCrc32OfNothing);
    std::int64_t before = 0;
    auto lastReport = Clock::now();
    std::string current = firstPart;
    for (int k = 1; k <= partCount; current = PartName(current, ++k)) {
        TFileStream part = TFileStream::OpenForReading(current);
        const std::int64_t size = part.Size();
        for (std::int64_t offset = 0; offset < size;) {
            offset += summer.SumChunk(part, offset, size);
            if (Clock::now() - lastReport < kSummingProgressInterval) continue;
            progress.SetPosition(PercentDone(before + offset, total));
            LetMessagesThrough(messages);
            lastReport = Clock::now();
        }
        before += size;
        part.Close();
        // Each part's end is a step of the bar, as in the join.
        progress.SetPosition(PercentDone(before, total));
        LetMessagesThrough(messages);
        lastReport = Clock::now();
    }
    return summer.Crc();
}

}  // namespace

Report VerifyPartSet(const std::string& firstPart, ProgressIndicator& progress, MessageProcessor& messages,
                     CommandNotes& notes) {
    TFileStream::OpenForReading(firstPart).Close();
    const std::optional<PartSetManifest> manifest = ReadManifestBeside(firstPart, notes);
    if (!manifest) return {ReportKind::Warning, NoManifestText(firstPart)};
    const PartSetCheck check = CheckPartSet(firstPart, *manifest);
    if (const std::optional<JoinResult> refusal = RefusalOf(check, notes)) return JoinReport(*refusal, firstPart);
    progress.SetPosition(0);
    std::uint32_t crc = 0;
    try {
        crc = SumOfParts(firstPart, check.partCount, manifest->size, progress, messages);
    } catch (const OperationStopped&) {
        return {ReportKind::Stopped, kStoppedText};
    }
    if (!MatchesManifest(*manifest, manifest->size, crc, notes)) return {ReportKind::Warning, kChecksumMismatchText};
    return {ReportKind::Done, SetIsSoundText(*manifest, check.partCount)};
}

}  // namespace skarvel
