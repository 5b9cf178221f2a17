// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/VerifySet.h"

#include "base/Errors.h"
#include "checksum/Crc32.h"
#include "checksum/Digest.h"
#include "checksum/FileCrc32.h"
#include "join/JoinCommand.h"
#include "join/JoinOutcome.h"
#include "platform/FileStream.h"
#include "set/PartSet.h"
#include "set/SetCheck.h"
#include "text/PathComponents.h"

namespace skarvel {
namespace {

std::string NoManifestText(const ManifestBeside& beside) {
    return Formatted(_("Не найден файл контрольной суммы %s!"), {FileNameComponent(beside.path)});
}

std::string SetIsSoundText(const PartSetManifest& manifest, int partCount) {
    return Formatted(_("ok: %s, %s байт, частей: %s, CRC-32 %s"),
                     {manifest.fileName, std::to_string(manifest.size), std::to_string(partCount),
                      DigestHex(*manifest.digest)});
}

struct PartsSum {
    std::int64_t size = 0;
    Digest digest;
};

// The bytes of the set's parts read in order and their CRC-32, the progress moving as they
// are summed. One buffer serves every part: a set of many small parts costs what its bytes
// cost. A part that shrank since the set was checked counts with what it holds now.
PartsSum SumOfParts(const PartSet& set, int partCount, std::int64_t total, ProgressIndicator& progress,
                    MessageProcessor& messages) {
    ChunkSummer summer(kCrc32OfNothing);
    PartsSum sum;
    for (int k = 0; k < partCount; ++k) {
        TFileStream part = TFileStream::OpenForReading(set.Parts()[static_cast<std::size_t>(k)].path);
        const std::int64_t size = part.Size();
        // Each part's end is a step of the bar, as in the join.
        SumFileRange(summer, part, {0, size}, [&](std::int64_t summed) {
            progress.SetPosition(PercentDone(sum.size + summed, total));
            LetMessagesThrough(messages);
        });
        sum.size += size;
        part.Close();
    }
    sum.digest = Crc32Digest(summer.Crc());
    return sum;
}

}  // namespace

Report VerifyPartSet(const std::string& firstPart, ProgressIndicator& progress, MessageProcessor& messages,
                     CommandNotes& notes) {
    if (const std::optional<Report> refusal = RefusalOfSetFile(firstPart)) return *refusal;
    const PartSet set = PartSet::Gather(firstPart);
    const ManifestBeside& beside = set.Manifest();
    if (!beside.unusable.empty()) return {ReportKind::Warning, ManifestUnusableText(beside.path, beside.unusable)};
    const std::optional<PartSetManifest>& manifest = beside.manifest;
    if (!manifest) return {ReportKind::Warning, NoManifestText(beside)};
    const PartSetCheck check = CheckPartSet(set, *manifest);
    if (const std::optional<JoinResult> refusal = RefusalOf(check, notes)) return JoinReport(*refusal, firstPart);
    progress.SetPosition(0);
    PartsSum sum;
    try {
        sum = SumOfParts(set, check.partCount, manifest->size, progress, messages);
    } catch (const OperationStopped&) {
        return {ReportKind::Stopped, _(kStoppedText)};
    }
    if (!MatchesManifest(*manifest, sum.size, sum.digest, notes)) {
        return {ReportKind::Warning, _(kPartsChecksumMismatchText)};
    }
    return {ReportKind::Done, SetIsSoundText(*manifest, check.partCount)};
}

}  // namespace skarvel
