// SPDX-License-Identifier: GPL-3.0-or-later
#include "set/SetInAdvance.h"

#include <algorithm>

#include "checksum/ChecksumFollower.h"
#include "par2/SetWriter.h"
#include "set/PartHashers.h"
#include "text/PathComponents.h"

namespace skarvel {
namespace {

// Gathers the index writer's output in memory: each write lands at its offset in the string, which
// is grown first when the write would reach past its end.
class TextSink final : public par2::ByteSink {
public:
    explicit TextSink(std::string& bytes) : bytes_(bytes) {}
    void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) override {
        // resize only ever grows the string; a gap left before a write is filled with zero bytes
        // until a later write covers it.
        if (bytes_.size() < offset + data.size()) bytes_.resize(offset + data.size());
        std::copy(data.begin(), data.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
    }

private:
    std::string& bytes_;
};

}  // namespace

SetInAdvance ReadSetInAdvance(TFileStream& source, const std::vector<SplitPart>& parts,
                              const std::optional<par2::RecoveryWish>& wish, MessagesWhenDue& messages,
                              ProgressIndicator& bar) {
    std::uint64_t total = 0;
    // The sum of all part sizes is exactly the span of the source read: the checksum and the
    // hashers both cover bytes [0, total).
    for (const SplitPart& part : parts) total += part.size;
    const par2::SliceChoice choice = SplitSliceChoice(parts, wish);
    ChecksumFollower checksum(source);
    // The follower is told the whole length up front, so it reads alongside the hashers, and
    // Finish below waits for it.
    checksum.Advance(static_cast<std::int64_t>(total));
    SetInAdvance set;
    // With no slice size chosen (an empty source, too many parts), nothing is hashed and set.index
    // stays empty; the digest is still made.
    if (choice.status == par2::SliceChoice::Status::Chosen) {
        PartHashers hashers(source, choice.sliceSize);
        std::vector<std::size_t> hashed;
        std::uint64_t offset = 0;
        for (const SplitPart& part : parts) {
            // An empty part gets no hasher and is left out of the description, so hashed indexes
            // only the nonempty parts.
            if (part.size > 0) hashed.push_back(hashers.Add(offset, part.size, FileNameComponent(part.path)));
            offset += part.size;
        }
        hashers.Ready(total);
        messages.WaitUntil([&](std::chrono::milliseconds turn) {
            const bool done = hashers.DoneWithin(turn);
            // An empty total shows 100 rather than dividing by zero.
            bar.ShowPartway(total == 0 ? 100.0 : 100.0 * static_cast<double>(hashers.Hashed()) / static_cast<double>(total));
            return done;
        });
        std::vector<par2::InputFile> sums;
        for (std::size_t h : hashed) sums.push_back(hashers.Sums(h));
        TextSink sink(set.index);
        // WriteIndexFile's bytes go straight into set.index through the sink.
        par2::WriteIndexFile(par2::CriticalPackets::Of(par2::MakeRecoverySet(choice.sliceSize, std::move(sums))), sink);
    }
    checksum.Finish(static_cast<std::int64_t>(total), messages);
    set.digest = checksum.Sum();
    bar.SetPosition(100);
    return set;
}

}  // namespace skarvel
