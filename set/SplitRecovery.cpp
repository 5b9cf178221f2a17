// SPDX-License-Identifier: GPL-3.0-or-later
#include "set/SplitRecovery.h"

#include <algorithm>
#include <cmath>

#include "base/Errors.h"
#include "par2/FileHasher.h"
#include "par2/SetIdentity.h"
#include "par2/SetWriter.h"
#include "platform/PathCalls.h"
#include "platform/Paths.h"
#include "platform/SmallFile.h"
#include "set/RecoveryNames.h"
#include "set/RecoveryTexts.h"
#include "set/WorkAside.h"
#include "text/PathComponents.h"

namespace skarvel {
namespace {

// Recovery data goes to its file in pieces of this size, with the messages let through
// between them and the write-back of each started at once.
constexpr std::size_t kWritePiece = std::size_t{4} << 20;
// A later pass reads the parts a piece of this size at a time.
constexpr std::size_t kReadPiece = std::size_t{1} << 20;

// A recovery file being written, as the format's writer gives its bytes.
class StreamSink final : public par2::ByteSink {
public:
    StreamSink(TFileStream& file, std::uint64_t& written) : file_(file), written_(written) {}
    void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        file_.WriteAt(static_cast<std::int64_t>(offset), bytes.data(), bytes.size());
        written_ += bytes.size();
        // The device writes a large piece while the next is made; the flush at the end finds
        // little left.
        if (bytes.size() >= kWritePiece / 2) {
            file_.StartWriteBack(static_cast<std::int64_t>(offset), static_cast<std::int64_t>(offset + bytes.size()));
        }
    }

private:
    TFileStream& file_;
    std::uint64_t& written_;
};

}  // namespace

// A recovery file under its temporary name until it is whole and on the device.
class SplitRecovery::FileInPlace {
public:
    explicit FileInPlace(std::string path) : path_(std::move(path)), file_(CreateTemporaryFor(path_)), temporary_(file_.Path()) {}

    TFileStream& File() { return file_; }
    const std::string& Path() const { return path_; }
    void Put() {
        PutInPlace(file_, path_);
        placed_ = true;
        file_.Close();
    }
    // Only a name this run made goes: the temporary one, or the file's own once it is there.
    void Remove() noexcept {
        try {
            file_.Close();
        } catch (...) {
            // What it held goes anyway.
        }
        UnlinkPath(placed_ ? path_ : temporary_);
    }

private:
    std::string path_;
    TFileStream file_;
    std::string temporary_;
    bool placed_ = false;
};

par2::SliceChoice SplitSliceChoice(const std::vector<SplitPart>& parts, const std::optional<par2::RecoveryWish>& wish) {
    std::vector<std::uint64_t> sizes;
    for (const SplitPart& part : parts) sizes.push_back(part.size);
    par2::RecoveryWish asked = wish.value_or(par2::RecoveryWish{par2::RecoveryWish::Kind::WholeParts, 0});
    // No set loses more parts than it has: more recovery data would rebuild nothing more.
    const auto filled = static_cast<std::uint32_t>(std::count_if(sizes.begin(), sizes.end(), [](auto size) { return size > 0; }));
    if (asked.kind == par2::RecoveryWish::Kind::WholeParts) asked.parts = std::min(asked.parts, filled);
    return par2::ChooseSlices(sizes, asked);
}

namespace {

// A volume holds at most a part's worth of recovery data, the slices of a full part, so that
// it goes on a disk of the parts' size and a disk lost costs no more than it holds. The
// packets around the data (68 bytes a slice, the set's description once for each power of two
// of the volume's slices, the creator) come on top: a few KiB, which the part size presets
// leave room for on their disks.
std::vector<par2::VolumeRange> VolumesOf(const par2::SliceChoice& choice) {
    return par2::PlanVolumes(choice.recoverySlices, std::max<std::uint32_t>(choice.slicesPerPart, 1));
}

class NoSink final : public par2::ByteSink {
public:
    void WriteAt(std::uint64_t, std::span<const std::uint8_t>) override {}
};

}  // namespace

PlannedRecovery PlanSplitRecovery(const std::vector<SplitPart>& parts, const std::optional<par2::RecoveryWish>& wish,
                                  const std::string& base) {
    PlannedRecovery plan;
    plan.choice = SplitSliceChoice(parts, wish);
    if (!plan.Writes()) return plan;
    // The packets' sizes come from the names and the slices' counts alone: sums of zeros give them.
    std::vector<par2::InputFile> files;
    for (const SplitPart& part : parts) {
        if (part.size == 0) continue;
        par2::InputFile file;
        file.length = part.size;
        file.name = FileNameComponent(part.path);
        file.slices.resize(static_cast<std::size_t>(par2::SlicesOf(part.size, plan.choice.sliceSize)));
        files.push_back(std::move(file));
    }
    const par2::CriticalPackets packets =
        par2::CriticalPackets::Of(par2::MakeRecoverySet(plan.choice.sliceSize, std::move(files)));
    plan.indexSize = packets.DescriptionBytes() + packets.creator.size();
    const std::vector<par2::VolumeRange> volumes = VolumesOf(plan.choice);
    const std::vector<std::string> names = par2::VolumeFileNames(base, volumes);
    NoSink sink;
    for (std::size_t v = 0; v < volumes.size(); ++v) {
        const par2::VolumeWriter writer(packets, volumes[v].firstExponent, volumes[v].count, sink);
        plan.volumes.push_back({names[v], writer.Size()});
    }
    return plan;
}

SplitRecovery::SplitRecovery(TFileStream& source, std::vector<SplitPart> parts,
                             const std::optional<par2::RecoveryWish>& wish, ProgressIndicator& bar, std::uint64_t windowBytes,
                             RecoveryPlacement placement)
    : source_(source), parts_(std::move(parts)), placement_(std::move(placement)), bar_(bar) {
    if (placement_.base.empty()) placement_.base = SplitRecoveryBase(source.Path());
    indexPath_ = par2::IndexFileName(placement_.base);
    for (const SplitPart& part : parts_) {
        offsets_.push_back(sourceBytes_);
        sourceBytes_ += part.size;
    }
    work_ = sourceBytes_;
    choice_ = SplitSliceChoice(parts_, wish);
    if (choice_.status != par2::SliceChoice::Status::Chosen) {
        // An empty source has nothing to protect; a set of more parts than the format's slices
        // cannot be described, which the user is told when recovery data was asked for.
        if (choice_.status == par2::SliceChoice::Status::TooManyParts && wish) notWritten_ = _(kTooManyPartsForRecoveryText);
        return;
    }
    if (AbsolutePath(indexPath_) == AbsolutePath(source.Path())) {
        notWritten_ = _(kRecoveryNameIsTheSourceText);
        return;
    }
    writes_ = true;

    // The slices' order is that of the parts' ids, which need each part's first 16 KiB: read
    // before the copy, 16 KiB a part, and checked against what the copy read at the end.
    std::vector<par2::Md5Digest> ids;
    std::vector<std::uint8_t> head(par2::k16k);
    for (std::size_t k = 0; k < parts_.size(); ++k) {
        if (parts_[k].size == 0) continue;
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(par2::k16k, parts_[k].size));
        const std::size_t got = ReadExactlyAt(source, static_cast<std::int64_t>(offsets_[k]), head.data(), want);
        heads_.push_back(par2::Md5Of16k({head.data(), got}));
        ids.push_back(par2::FileId(heads_.back(), parts_[k].size, FileNameComponent(parts_[k].path)));
        planned_.push_back({k, 0});
    }
    const std::vector<std::size_t> order = par2::MainPacketOrder(ids);
    std::uint32_t next = 0;
    for (std::size_t i : order) {
        planned_[i].firstSlice = next;
        next += static_cast<std::uint32_t>(par2::SlicesOf(parts_[planned_[i].part].size, choice_.sliceSize));
    }

    const std::vector<par2::VolumeRange> plan = VolumesOf(choice_);
    const std::vector<std::string> names = par2::VolumeFileNames(placement_.base, plan);
    for (std::size_t v = placement_.firstVolume; v < std::min(placement_.endVolume, plan.size()); ++v) {
        volumes_.push_back(plan[v]);
        volumeNames_.push_back(names[v]);
        for (std::uint32_t e = 0; e < plan[v].count; ++e) exponents_.push_back(static_cast<std::uint16_t>(plan[v].firstExponent + e));
    }
    const auto recovery = static_cast<std::uint32_t>(exponents_.size());
    if (recovery > 0) {
        const std::uint64_t perSlice = std::max<std::uint64_t>(4, windowBytes / recovery / 4 * 4);
        window_ = std::min(choice_.sliceSize, perSlice);
        passes_ = static_cast<std::uint32_t>((choice_.sliceSize + window_ - 1) / window_);
        work_ += (passes_ - 1) * sourceBytes_ + std::uint64_t{recovery} * choice_.sliceSize;
    }
    PartHashers::Piece piece;
    if (recovery > 0) piece = [this](std::size_t p, std::uint64_t at, std::span<const std::uint8_t> bytes) { AddPiece(p, at, bytes); };
    hashers_.emplace(source_, choice_.sliceSize, 0, std::move(piece));
    for (std::size_t k = 0; k < parts_.size(); ++k) {
        if (parts_[k].size > 0) hashers_->Add(offsets_[k], parts_[k].size, FileNameComponent(parts_[k].path));
    }
}

SplitRecovery::~SplitRecovery() {
    // The hashers first: one may be adding to the encoder, whose threads must free it.
    hashers_.reset();
}

void SplitRecovery::AddPiece(std::size_t hashed, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    const std::uint64_t slice = choice_.sliceSize;
    while (!bytes.empty()) {
        const std::uint64_t inSlice = offset % slice;
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), slice - inSlice));
        // Only the first pass's window of each slice is made during the copy.
        if (inSlice < window_) {
            const std::size_t inWindow = static_cast<std::size_t>(std::min<std::uint64_t>(take, window_ - inSlice));
            const std::lock_guard lock(encoderMutex_);
            // Made by the first piece, on a hashing thread: the recovery slices' memory is
            // cleared meanwhile, and the copy does not wait for it.
            if (!encoder_) {
                encoder_ = std::make_unique<par2::RecoveryEncoder>(choice_.sliceSize, choice_.inputSlices, exponents_, 0, window_);
            }
            encoder_->Add(planned_[hashed].firstSlice + static_cast<std::uint32_t>(offset / slice), inSlice,
                          bytes.first(inWindow));
        }
        bytes = bytes.subspan(take);
        offset += take;
    }
}

void SplitRecovery::Copied(const CopyStep& step) {
    if (hashers_) hashers_->Ready(static_cast<std::uint64_t>(step.sourcePosition));
}

void SplitRecovery::Finish(std::int64_t total, MessagesWhenDue& messages) {
    if (!writes_) return;
    hashers_->Ready(static_cast<std::uint64_t>(total));
    messages.WaitUntil([&](std::chrono::milliseconds turn) { return hashers_->DoneWithin(turn); });
    for (std::size_t p = 0; p < planned_.size(); ++p) sums_.push_back(hashers_->Sums(p));
    hashers_.reset();
    if (!exponents_.empty()) {
        if (!encoder_) encoder_ = std::make_unique<par2::RecoveryEncoder>(choice_.sliceSize, choice_.inputSlices, exponents_, 0, window_);
        WorkWatch watch;
        RunAside(messages, watch, [&] { encoder_->Finish(); });
    }
    MakeFiles(messages);
}

// The copy's share of the bar is its bytes' share of the whole work: the bytes copied (and
// hashed meanwhile, on other cores) against those that later passes read and the volumes
// hold. With the index alone it is the whole bar, as without recovery files.
double SplitRecovery::CopyShare() const {
    return work_ == 0 ? 1.0 : static_cast<double>(sourceBytes_) / static_cast<double>(work_);
}

void SplitRecovery::SetPosition(int position) { bar_.SetPosition(static_cast<int>(std::nearbyint(position * CopyShare()))); }

void SplitRecovery::ShowPartway(double position) { bar_.ShowPartway(position * CopyShare()); }

void SplitRecovery::ShowBar() {
    const double done = static_cast<double>(sourceBytes_) + static_cast<double>(laterRead_.load(std::memory_order_relaxed)) +
                        static_cast<double>(written_);
    bar_.ShowPartway(work_ == 0 ? 100.0 : std::min(100.0, 100.0 * done / static_cast<double>(work_)));
}

void SplitRecovery::MakeWindow(par2::RecoveryEncoder& encoder, std::uint64_t from, std::uint64_t to, WorkWatch& watch) {
    const std::uint64_t slice = choice_.sliceSize;
    std::vector<std::uint8_t> buffer(kReadPiece);
    for (const Planned& planned : planned_) {
        const SplitPart& part = parts_[planned.part];
        std::optional<TFileStream> opened;
        if (!placement_.laterPassesFromSource) opened.emplace(TFileStream::OpenForReading(part.path));
        WatchedReader file(opened ? *opened : source_, watch);
        const std::uint64_t base = opened ? 0 : offsets_[planned.part];
        for (std::uint64_t s = 0; s * slice < part.size; ++s) {
            const std::uint64_t start = s * slice + from;
            if (start >= part.size) continue;
            const std::uint64_t end = std::min(part.size, s * slice + to);
            for (std::uint64_t at = start; at < end;) {
                const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - at));
                const std::size_t got = ReadExactlyAt(file, static_cast<std::int64_t>(base + at), buffer.data(), want);
                encoder.Add(planned.firstSlice + static_cast<std::uint32_t>(s), at - s * slice, {buffer.data(), got});
                at += got;
                laterRead_.fetch_add(got, std::memory_order_relaxed);
            }
        }
        if (opened) opened->Close();
    }
}

void SplitRecovery::Abandon(const std::string& reason, CommandNotes& notes) {
    RemoveFiles();
    notes.Note(RecoveryNotWrittenText(indexPath_, reason));
}

// The files' bytes under their temporary names, as far as the first pass makes them, while the
// run's last flush is still to come: the device writes them with the parts'. Later passes read
// the parts, once they are closed; the names come only once the parts are on the device.
void SplitRecovery::MakeFiles(MessagesWhenDue& messages) {
    for (std::size_t p = 0; p < planned_.size(); ++p) {
        if (sums_[p].md5Of16k != heads_[p]) {
            failure_ = _(kSourceChangedText);
            return;
        }
    }
    const std::vector<std::string>& names = volumeNames_;
    for (const std::string& name : names) {
        if (AbsolutePath(name) == AbsolutePath(source_.Path())) {
            failure_ = _(kRecoveryNameIsTheSourceText);
            return;
        }
    }
    packets_ = std::make_unique<par2::CriticalPackets>(par2::CriticalPackets::Of(par2::MakeRecoverySet(choice_.sliceSize, sums_)));
    try {
        for (const std::string& name : names) files_.push_back(std::make_unique<FileInPlace>(name));
        if (placement_.index) files_.push_back(std::make_unique<FileInPlace>(indexPath_));
        for (auto& file : files_) sinks_.push_back(std::make_unique<StreamSink>(file->File(), written_));
        writers_.reserve(volumes_.size());
        for (std::size_t v = 0; v < volumes_.size(); ++v)
            writers_.emplace_back(*packets_, volumes_[v].firstExponent, volumes_[v].count, *sinks_[v]);
        if (placement_.index) par2::WriteIndexFile(*packets_, *sinks_.back());
        if (passes_ > 0) WriteWindow(0, messages);
    } catch (const OperationStopped&) {
        RemoveFiles();
        throw;
    } catch (const Exception& error) {
        // The parts are whole all the same: the split goes on, and says so at the end.
        RemoveFiles();
        failure_ = error.Message();
    }
}

// The window of each recovery slice that `pass` makes, into its volume.
void SplitRecovery::WriteWindow(std::uint32_t pass, MessagesWhenDue& messages) {
    const std::uint64_t from = pass * window_, to = std::min(choice_.sliceSize, from + window_);
    if (pass > 0) {
        WorkWatch watch;
        encoder_ = std::make_unique<par2::RecoveryEncoder>(choice_.sliceSize, choice_.inputSlices, exponents_, from, to);
        RunAside(messages, watch, [&] {
            MakeWindow(*encoder_, from, to, watch);
            encoder_->Finish();
        }, [&] { ShowBar(); });
    }
    for (std::size_t v = 0; v < volumes_.size(); ++v) {
        for (std::uint32_t e = volumes_[v].firstExponent; e < volumes_[v].firstExponent + volumes_[v].count; ++e) {
            const std::span<const std::uint8_t> data = encoder_->Slice(e - exponents_.front());
            for (std::size_t at = 0; at < data.size(); at += kWritePiece) {
                writers_[v].WriteSlice(e, from + at, data.subspan(at, std::min(kWritePiece, data.size() - at)));
                ShowBar();
                messages.AfterStep();
            }
        }
    }
    encoder_.reset();
    if (pass + 1 == passes_) {
        for (par2::VolumeWriter& writer : writers_) writer.Finish();
    }
}

void SplitRecovery::PutFilesInPlace(MessageProcessor& processor, CommandNotes& notes) {
    MessagesWhenDue messages(&processor);
    if (!writes_) {
        if (!notWritten_.empty()) notes.Note(RecoveryNotWrittenText(indexPath_, notWritten_));
        return;
    }
    if (!failure_.empty()) return notes.Note(RecoveryNotWrittenText(indexPath_, failure_));
    WorkWatch watch;
    try {
        for (std::uint32_t pass = 1; pass < passes_; ++pass) WriteWindow(pass, messages);
        // The volumes first, the index last: the index is what a tool looks for first.
        RunAside(messages, watch, [&] {
            for (auto& file : files_) file->Put();
            SyncFolder(FolderComponent(indexPath_));
        });
    } catch (const OperationStopped&) {
        RemoveFiles();
        throw;
    } catch (const Exception& error) {
        Abandon(error.Message(), notes);
        return;
    }
    if (!volumes_.empty()) bar_.SetPosition(100);
}

void SplitRecovery::RemoveFiles() noexcept {
    writers_.clear();
    sinks_.clear();
    for (auto& file : files_) file->Remove();
    files_.clear();
}

}  // namespace skarvel
