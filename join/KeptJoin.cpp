// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/KeptJoin.h"

#include <sys/stat.h>

#include <algorithm>

#include "base/Translation.h"
#include "checksum/Crc32.h"
#include "checksum/Digest.h"
#include "checksum/FileCrc32.h"
#include "par2/SliceCheck.h"
#include "platform/FileStream.h"
#include "platform/PathCalls.h"
#include "set/PartNames.h"
#include "set/RecoveryCheck.h"
#include "set/WorkAside.h"
#include "text/PathComponents.h"

namespace skarvel {
namespace {

// Reasons why a kept join cannot go on, put after the replace question's prefix; the two with %s
// get the name of the part at fault.
constexpr const char* kKeptOfOtherSetText = N_("он собирался из других частей");
constexpr const char* kKeptShorterText = N_("в нём меньше байт, чем записано");
constexpr const char* kKeptPartSizeText = N_("размер части %s не тот, что записан");
constexpr const char* kKeptPartDamagedText = N_("часть %s в нём не совпадает с файлами восстановления");

// The file name of the part k places after the first; k = 0 names the first part itself, and the
// note's count of whole parts names the first part not yet whole.
std::string PartNameAt(const std::string& firstPart, std::size_t k) {
    return FileNameComponent(PartFromFirst(firstPart, static_cast<std::int64_t>(k)));
}

// The recovery description's file of the k-th part from the first, when the recovery files
// describe this set from this first part.
std::optional<std::size_t> RecordedFileOf(const SetBeingJoined& joining, std::size_t k) {
    // Recovery files described from another first part number their parts differently, so they
    // give no file here.
    const SetRecovery* recovery = joining.recovery;
    if (recovery == nullptr || FileNameComponent(recovery->firstPart) != FileNameComponent(joining.set.FirstPart()))
        return std::nullopt;
    // The part's number is the first part's starting number plus k: with starting number 1, k = 2
    // looks up part 3.
    return recovery->FileOfPart(StartingNumber(joining.set.FirstPart()) + static_cast<int>(k));
}

// Sums the bytes read in order from the start, whatever reads them: the slices' check reads
// each part once from its start to its end, and its CRC-32 comes with that one read.
class SummingReader final : public PositionalReader {
public:
    explicit SummingReader(PositionalReader& file) : file_(file) {}
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override {
        const std::size_t got = file_.ReadAt(offset, buffer, count);
        // Only a read that starts exactly where the summed bytes end extends the CRC; a reread or
        // a jump leaves it as it was, so the CRC always covers bytes 0 to SummedTo in order.
        if (offset == summedTo_) {
            crc_ = Crc32(crc_, buffer, got);
            summedTo_ += static_cast<std::int64_t>(got);
        }
        return got;
    }
    std::string Name() const override { return file_.Name(); }
    std::int64_t SummedTo() const { return summedTo_; }
    std::uint32_t Crc() const { return crc_; }

private:
    PositionalReader& file_;
    std::int64_t summedTo_ = 0;
    std::uint32_t crc_ = kCrc32OfNothing;
};

}  // namespace

GoOnOffer OfferToGoOn(const SetBeingJoined& joining, const std::string& joinedPath) {
    GoOnOffer offer;
    std::string unusable;
    // With no note there is no offer; a note that is there but unreadable sets the refusal, naming
    // the note's file and why.
    std::optional<UnfinishedJoinNote> note = ReadUnfinishedNote(joinedPath, &unusable);
    if (!note) {
        if (!unusable.empty()) {
            offer.refusal = Formatted(_("файл %s не прочитан (%s)"), {FileNameComponent(UnfinishedNotePath(joinedPath)), unusable});
        }
        return offer;
    }
    // Only a file of its own is gone on with: a link may lead anywhere.
    struct stat status {};
    // A link, or a path that cannot be stat-ed, gives an empty offer without a refusal: the file
    // is simply one to replace.
    if (LstatPath(joinedPath, &status) != 0 || !S_ISREG(status.st_mode)) return offer;
    // Sets the reason and returns the offer without its note, so the join cannot go on.
    const auto refuse = [&](std::string reason) {
        offer.refusal = std::move(reason);
        return offer;
    };
    const std::string& firstPart = joining.set.FirstPart();
    bool sameSet = note->firstPart == NoteName(FileNameComponent(firstPart));
    // The manifest's size and CRC-32 are compared only when the manifest is finished and the note
    // recorded both; the name check on each whole part applies always.
    if (joining.manifest && joining.manifest->Finished() && note->setSize && note->crc32) {
        sameSet = sameSet && *note->setSize == joining.manifest->size && *note->crc32 == DigestHex(*joining.manifest->digest);
    }
    for (std::size_t k = 0; k < note->whole.size(); ++k) sameSet = sameSet && note->whole[k].name == NoteName(PartNameAt(firstPart, k));
    if (!sameSet) return refuse(_(kKeptOfOtherSetText));
    // Each whole part as big as the part is now where it can be seen (on several disks only
    // the first), and as recorded in the recovery files.
    const std::vector<PartFile>& parts = joining.set.Parts();
    // With a part count (one folder) every part can be measured; on several disks only the first
    // one can.
    const std::size_t seen = joining.partCount ? parts.size() : std::min<std::size_t>(parts.size(), 1);
    for (std::size_t k = 0; k < note->whole.size(); ++k) {
        const std::int64_t size = note->whole[k].size;
        const std::optional<std::size_t> recorded = RecordedFileOf(joining, k);
        // A whole part past those seen passes only on several disks; in one folder it means the
        // note has more whole parts than the folder holds. With parts.size() = 3 and 4 whole
        // parts, k = 3 is refused.
        const bool fits = (k >= seen ? joining.partCount == std::nullopt : parts[k].size == size) &&
                          (!recorded || joining.recovery->description.files[*recorded].length == static_cast<std::uint64_t>(size));
        if (!fits) return refuse(Formatted(_(kKeptPartSizeText), {PartNameAt(firstPart, k)}));
    }
    // A file shorter than the whole parts' sum is refused; a longer one passes.
    if (status.st_size < note->WholeBytes()) return refuse(_(kKeptShorterText));
    // A file that has every part already has nothing to go on with.
    if (joining.partCount && *joining.partCount <= static_cast<int>(note->whole.size())) return offer;
    offer.nextPart = PartNameAt(firstPart, note->whole.size());
    offer.note = std::move(note);
    return offer;
}

std::variant<KeptJoin, std::string> CheckKeptBytes(const UnfinishedJoinNote& note, const std::string& joinedPath,
                                                   const SetBeingJoined& joining, int scale, JoinFrontEnd& frontEnd) {
    KeptJoin kept;
    // The sizes and their total come from the note alone; only the CRC-32 and the damage check
    // need the file read.
    for (const UnfinishedJoinNote::Part& part : note.whole) kept.parts.push_back(part.size);
    kept.bytes = note.WholeBytes();
    MessagesWhenDue messages(&frontEnd.messages);
    frontEnd.progress.SetMaximum(scale);
    const double keptParts = static_cast<double>(note.whole.size());
    WorkWatch watch;
    std::optional<std::size_t> damaged;
    TFileStream file = TFileStream::OpenForReading(joinedPath);
    RunAside(
        messages, watch,
        [&] {
            WatchedReader watched(file, watch);
            SummingReader summing(watched);
            std::uint64_t offset = 0;
            // Stops at the first part whose slices fail; the offset moves on for parts with no
            // recorded file too, so each range starts where that part lies.
            for (std::size_t k = 0; k < note.whole.size() && !damaged; ++k) {
                const auto length = static_cast<std::uint64_t>(note.whole[k].size);
                if (const std::optional<std::size_t> recorded = RecordedFileOf(joining, k)) {
                    RangeReader part(summing, offset, length);
                    const par2::InputFile& file = joining.recovery->description.files[*recorded];
                    if (!par2::SlicesMatchTheirCrcs(file, joining.recovery->description.sliceSize, part)) damaged = k;
                }
                offset += length;
            }
            if (damaged) return;
            // What no recovery file describes is summed alone.
            const std::int64_t from = summing.SummedTo();
            kept.crc = Crc32OfFile(watched, {from, kept.bytes - from}, summing.Crc());
        },
        [&] {
            // Bytes read over kept bytes, capped at 1, and full when nothing is kept; three kept
            // parts half read show 1 + 3 × 0.5 = 2.5.
            const double share = kept.bytes == 0 ? 1.0 : std::min(1.0, static_cast<double>(watch.BytesRead()) / static_cast<double>(kept.bytes));
            frontEnd.progress.ShowPartway(1 + keptParts * share);
        });
    file.Close();
    // Names the first damaged part by its place from the first part.
    if (damaged) return Formatted(_(kKeptPartDamagedText), {PartNameAt(joining.set.FirstPart(), *damaged)});
    return kept;
}

std::string GoOnQuestion(const std::string& partName) {
    return Formatted(_("Продолжить соединение с части %s?"), {partName});
}

}  // namespace skarvel
