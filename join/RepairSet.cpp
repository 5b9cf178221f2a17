// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/RepairSet.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "base/Errors.h"
#include "copy/StreamCopy.h"
#include "join/JoinCommand.h"
#include "par2/VolumeNames.h"
#include "platform/FileStream.h"
#include "platform/PathCalls.h"
#include "platform/SmallFile.h"
#include "set/RecoveryCheck.h"
#include "set/RecoveryNames.h"
#include "set/RecoveryTexts.h"
#include "set/SetRecovery.h"
#include "text/PathComponents.h"

namespace skarvel {
namespace {

// A part being rebuilt under its temporary name; only that name is ever removed.
struct PartInMaking {
    std::size_t file;
    std::string path;
    TFileStream made;
    // The temporary name is held apart from the stream, so it can still be unlinked after the
    // stream is closed.
    std::string temporary;
};

// Owns the temporaries of one repair and takes the rebuilt bytes as the repair sink; byFile_ maps
// each description file to its part in making, or to null. SizeFor must come before Add or Write,
// since both index byFile_ by file. The destructor removes whatever is still listed, so an early
// return or an exception leaves no temporary behind. Placed empties the list once the renames are
// done.
class PartsInMaking final : public par2::RepairSink {
public:
    PartsInMaking() = default;
    ~PartsInMaking() override { Remove(); }
    PartsInMaking(const PartsInMaking&) = delete;
    PartsInMaking& operator=(const PartsInMaking&) = delete;

    void SizeFor(std::size_t files) { byFile_.assign(files, nullptr); }

    PartInMaking& Add(std::size_t file, const std::string& path) {
        TFileStream made = CreateTemporaryFor(path);
        std::string temporary = made.Path();
        // Each part lives behind a unique_ptr, so the pointer kept in byFile_ stays valid as
        // parts_ grows.
        parts_.push_back(std::make_unique<PartInMaking>(PartInMaking{file, path, std::move(made), std::move(temporary)}));
        byFile_[file] = parts_.back().get();
        return *parts_.back();
    }
    std::vector<std::unique_ptr<PartInMaking>>& Parts() { return parts_; }

    // The rebuilt bytes of a part go into its new file; those of a file that is no part are
    // not kept.
    void Write(std::size_t file, std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        // Whole files and files that are no part have no entry, so their bytes are dropped.
        if (byFile_[file] == nullptr) return;
        byFile_[file]->made.WriteAt(static_cast<std::int64_t>(offset), bytes.data(), bytes.size());
    }

    // The parts now lie under their own names.
    void Placed() { parts_.clear(); }
    // A failing Close is swallowed, so every temporary is still unlinked and Remove stays
    // noexcept.
    void Remove() noexcept {
        for (auto& part : parts_) {
            try {
                part->made.Close();
            } catch (...) {
                // It goes anyway.
            }
            UnlinkPath(part->temporary);
        }
        parts_.clear();
    }

private:
    std::vector<std::unique_ptr<PartInMaking>> parts_;
    std::vector<PartInMaking*> byFile_;
};

std::string NamesOf(const std::vector<std::string>& names) {
    std::string text;
    // Example: {"a.001", "a.003"} gives "a.001, a.003"; an empty list gives an empty text.
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

Report RepairPartSet(const std::string& firstPart, ProgressIndicator& progress, MessageProcessor& messages,
                     CommandNotes& notes) {
    if (const std::optional<Report> refusal = RefusalOfSetFile(firstPart)) return *refusal;
    MessagesWhenDue due(&messages);
    WorkWatch watch;
    // expected starts at 1, so showRead never divides by zero before the real total is known; the
    // share is capped at 100.
    std::uint64_t expected = 1;
    const auto showRead = [&] {
        progress.ShowPartway(std::min(100.0, 100.0 * static_cast<double>(watch.BytesRead()) / static_cast<double>(expected)));
    };
    PartsInMaking making;
    try {
        progress.SetPosition(0);
        RecoveryLookUp lookUp = LookUpRecovery(firstPart, VolumeReading::Whole, due, &watch);
        if (!lookUp.recovery) {
            if (!lookUp.unusable.empty()) notes.Note(lookUp.unusable);
            return {ReportKind::Warning, NoRecoveryFilesText(FileNameComponent(par2::IndexFileName(RecoveryBases(firstPart)[0])))};
        }
        SetRecovery& recovery = *lookUp.recovery;
        const auto& files = recovery.description.files;
        const std::uint64_t sliceSize = recovery.description.sliceSize;
        // The progress total becomes what was read plus twice the set's part bytes. After the
        // check it is set again to what was read plus one pass over the parts and the missing
        // slices. For example, 700 MB of parts and 3 missing slices of 1 MB add 703 MB.
        expected = watch.BytesRead() + 2 * recovery.PartBytes();
        const RecoveryCheck check = CheckWhereTheyLie(recovery, due, watch, showRead);
        if (check.Whole()) return {ReportKind::Done, _(kNothingToRepairText)};
        const std::uint32_t held = recovery.RecoverySlices();
        // A repair that cannot succeed is refused before any file is made, and each part that is
        // not whole is noted as damaged or not found.
        if (check.missingSlices > held) {
            for (std::size_t f : recovery.PartFiles()) {
                const FileChecked& file = check.files[f];
                if (!file.check.whole) notes.Note(file.there ? PartDamagedText(FileNameComponent(file.path))
                                                             : PartNotFoundText(FileNameComponent(file.path)));
            }
            return {ReportKind::Warning, TooFewRecoverySlicesText(check.missingSlices, held)};
        }

        // The parts to make anew, each from what is good of it and the slices rebuilt.
        making.SizeFor(files.size());
        // Another Skarvel process that joins or splits this set now is told before anything is made.
        for (std::size_t f = 0; f < files.size(); ++f) {
            if (!check.files[f].check.whole && recovery.partNumbers[f]) RefuseIfHeldElsewhere(check.files[f].path);
        }
        std::vector<std::optional<TFileStream>> inputs(files.size());
        std::vector<PositionalReader*> readers;
        std::vector<std::vector<bool>> good;
        // Parts come first in order, then the description's other files. Every file that is there
        // is opened for reading and given its good slices. A non-part that is not whole is only
        // noted and never made.
        std::vector<std::size_t> order = recovery.PartFiles();
        for (std::size_t f = 0; f < files.size(); ++f)
            if (!recovery.partNumbers[f]) order.push_back(f);
        readers.resize(files.size(), nullptr);
        good.resize(files.size());
        for (const std::size_t f : order) {
            const FileChecked& checked = check.files[f];
            if (checked.there) inputs[f].emplace(TFileStream::OpenForReading(checked.path));
            // inputs is sized once above and never resized, so these pointers into it stay valid.
            readers[f] = inputs[f] ? &*inputs[f] : nullptr;
            good[f] = checked.check.goodSlices;
            if (checked.check.whole) continue;
            if (!recovery.partNumbers[f]) {
                notes.Note(NotAPartText(FileNameComponent(checked.path)));
                continue;
            }
            // Missing parts are added too; they have no input and get only rebuilt bytes.
            making.Add(f, checked.path);
        }
        expected = watch.BytesRead() + recovery.PartBytes() + std::uint64_t{check.missingSlices} * sliceSize;
        RunAside(due, watch, [&] {
            for (auto& part : making.Parts()) {
                if (!inputs[part->file]) continue;
                // Only what the part should hold: a longer one is cut to its recorded length.
                const std::int64_t keep =
                    std::min<std::int64_t>(inputs[part->file]->Size(), static_cast<std::int64_t>(files[part->file].length));
                TFileStream& source = *inputs[part->file];
                // The check has already read the source, so it is moved back to the start before
                // its good bytes are copied.
                source.MoveTo(0);
                CopyStream(source, part->made, keep, [&] { watch.StopWhenAsked(); });
                watch.Count(static_cast<std::uint64_t>(keep));
            }
        }, showRead);
        const par2::RepairOutcome repaired = RebuildSlices(recovery, good, readers, making, due, watch, showRead);
        if (repaired.status == par2::RepairOutcome::Status::TooFewRecoverySlices) {
            return {ReportKind::Warning, TooFewRecoverySlicesText(repaired.missingSlices, repaired.recoverySlices)};
        }
        // Each new part must be the recorded one, whole, before it replaces what is there.
        std::optional<std::string> wrong;
        RunAside(due, watch, [&] {
            for (auto& part : making.Parts()) {
                const par2::InputFile& recorded = files[part->file];
                WatchedReader read(part->made, watch);
                // The first part whose size or MD5 differs stops the loop. Parts are flushed to
                // the device only when all of them match.
                if (part->made.Size() != static_cast<std::int64_t>(recorded.length) ||
                    Md5OfRange(read, 0, recorded.length) != recorded.md5) {
                    wrong = FileNameComponent(part->path);
                    return;
                }
            }
            for (auto& part : making.Parts()) part->made.FlushToDevice();
        }, showRead);
        // Returning here lets making's destructor unlink every temporary, so the parts that were
        // there stay as they were.
        if (wrong) return {ReportKind::Warning, RebuiltPartWrongText(*wrong)};
        // The inputs are closed before any temporary is renamed over the part it read from.
        for (auto& input : inputs) input.reset();
        std::vector<std::string> names;
        for (auto& part : making.Parts()) {
            part->made.RenameTo(part->path);
            part->made.Close();
            names.push_back(FileNameComponent(part->path));
        }
        // After the renames making lists nothing, so its destructor no longer touches any path.
        making.Placed();
        SyncFolder(FolderComponent(recovery.firstPart), &due);
        progress.SetPosition(100);
        return {ReportKind::Done, PartsRepairedText(NamesOf(names))};
    } catch (const OperationStopped&) {
        making.Remove();
        return {ReportKind::Stopped, _(kStoppedText)};
    }
}

}  // namespace skarvel
