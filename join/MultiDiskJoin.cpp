// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/MultiDiskJoin.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "base/Errors.h"
#include "base/Translation.h"
#include "copy/StreamCopy.h"
#include "join/JoinedFile.h"
#include "join/RecoveredJoin.h"
#include "platform/FileIdentity.h"
#include "platform/FileSizeQuery.h"
#include "platform/PathCalls.h"
#include "platform/SmallFile.h"
#include "set/JoinedRecovery.h"
#include "set/ManifestBeside.h"
#include "set/PartNames.h"
#include "set/PartSet.h"
#include "set/RecoveryNames.h"
#include "set/RecoveryTexts.h"
#include "set/SetCheck.h"
#include "text/PathComponents.h"

namespace skarvel {
namespace {

enum class Answer { PartFound, GoOnWithout, Cancelled };

// Asks where the expected part lies, the disk of the last part read ejected first unless it
// is still needed; gives the part's path when it was found.
std::pair<Answer, std::string> AskForPart(NextDiskPrompt& prompt, NextDiskQuestion question, std::string text,
                                          bool ejectLastDisk = true, const char* withoutHint = kGoOnWithoutDiskHint) {
    if (question.canGoOnWithout) text += "\n" + std::string(_(withoutHint));
    question.text = std::move(text);
    prompt.Prepare(question);
    if (ejectLastDisk) prompt.EjectDisk();
    switch (prompt.Ask()) {
        case PromptResult::PartFound: return {Answer::PartFound, JoinFolderAndName(prompt.Folder(), question.expectedName)};
        case PromptResult::GoOnWithout: return {Answer::GoOnWithout, {}};
        case PromptResult::NoAnswer: break;
    }
    return {Answer::Cancelled, {}};
}

JoinResult CheckedAgainst(const std::optional<PartSetManifest>& manifest, std::int64_t size, const Digest& digest,
                          CommandNotes& notes) {
    if (!manifest || MatchesManifest(*manifest, size, digest, notes)) return {JoinOutcome::Done};
    // Too small a part total leaves the file short, whatever its sum.
    return {size < manifest->size ? JoinOutcome::JoinedFileShort : JoinOutcome::ChecksumMismatch};
}

// The recovery of a join from several disks: the set's recovery files, from beside its first
// part or found beside a later one, and the follower that hashes each part as it is read.
// The disks go once read, so the volumes found on one that is not the joined file's are
// copied beside the joined file, under temporary names that go when the join ends.
class DiskRecovery {
public:
    DiskRecovery(JoinedFile& joined, std::string joinedPath, SetRecovery* known, const std::string& firstPart,
                 JoinFrontEnd& frontEnd)
        : joined_(joined), joinedPath_(std::move(joinedPath)), firstPart_(firstPart), frontEnd_(frontEnd) {
        if (known == nullptr || known->firstPart != firstPart) return;
        SetRecovery found = *known;
        KeepCopies(found);
        looked_.push_back(FolderComponent(firstPart));
        Take(found);
    }
    ~DiskRecovery() {
        for (const std::string& copy : copies_) UnlinkPath(copy);
    }
    DiskRecovery(const DiskRecovery&) = delete;
    DiskRecovery& operator=(const DiskRecovery&) = delete;

    bool Known() const { return follower_ != nullptr; }
    JoinedRecovery* Follower() { return follower_.get(); }

    // Before part `number` is read from `path`: the recovery files beside it are looked for
    // while none are known, and those it adds are kept. Gives the bytes to copy of it.
    std::int64_t BeforePart(int number, const std::string& path, MessagesWhenDue& messages) {
        if (!abandoned_) LookBeside(path, messages);
        const std::int64_t size = std::max<std::int64_t>(FileSizeQuery(path), 0);
        const std::optional<std::size_t> file = FileOf(number);
        if (!file) return size;
        return std::min<std::int64_t>(size, static_cast<std::int64_t>(recovery_.description.files[*file].length));
    }

    // Part `number` is whole at `offset`, kept from an earlier join that was checked.
    void Kept(int number, std::uint64_t offset, std::uint64_t length) {
        placed_.push_back({number, offset, length, true});
        if (const std::optional<std::size_t> file = FileOf(number)) follower_->PartKept(*file, offset);
    }

    // Whether `copied` bytes of part `number` are less than recorded: the rest is rebuilt.
    bool Short(int number, std::uint64_t copied) const {
        const std::optional<std::size_t> file = FileOf(number);
        return file && copied < recovery_.description.files[*file].length;
    }

    // Part `number` was read: `copied` of its bytes at `offset`; the rest of its recorded
    // length is kept free.
    void Placed(int number, std::uint64_t offset, std::uint64_t copied) {
        placed_.push_back({number, offset, copied, false});
        const std::optional<std::size_t> file = FileOf(number);
        if (!file) return;
        follower_->PartPlaced(*file, offset, copied);
        const std::uint64_t length = recovery_.description.files[*file].length;
        if (copied < length) joined_.Reserve(static_cast<std::int64_t>(length - copied));
    }

    // The slices of part `number` that are not as recorded, once it is hashed.
    std::uint32_t BadSlicesOf(int number, MessagesWhenDue& messages) {
        const std::optional<std::size_t> file = FileOf(number);
        if (!file) return 0;
        const std::vector<bool> good = follower_->GoodSlicesOf(*file, messages);
        return static_cast<std::uint32_t>(std::count(good.begin(), good.end(), false));
    }
    std::uint32_t TakeFromCopy(int number, const std::string& copy, MessagesWhenDue& messages) {
        return follower_->TakeFromCopy(*FileOf(number), copy, messages);
    }

    // Whether the recovery files can rebuild what is missing so far and, when given, all of
    // part `number` besides.
    bool CanRebuild(MessagesWhenDue& messages, std::optional<int> number = std::nullopt) {
        if (!Known()) return false;
        std::uint64_t missing = follower_->MissingSlices(messages);
        if (number) {
            const std::optional<std::size_t> file = FileOf(*number);
            if (!file) return false;
            missing += recovery_.description.files[*file].slices.size();
        }
        return missing <= recovery_.RecoverySlices();
    }

    // Whether volumes not seen yet may still rebuild part `number`: the set's description is
    // known, and disks after it are to come, where a split onto disks puts its volumes.
    bool MayRebuildLater(int number, int lastNumber) const { return Known() && number < lastNumber; }

private:
    struct Read {
        int number;
        std::uint64_t offset;
        std::uint64_t copied;
        bool kept;  // from an earlier join
    };

    std::optional<std::size_t> FileOf(int number) const {
        if (!follower_) return std::nullopt;
        return follower_->FileOfPart(number);
    }

    void Take(const SetRecovery& found) {
        recovery_ = found;
        // The bar is full once the last part is read; what the follower does then shows as the
        // wait it is.
        follower_ = std::make_unique<JoinedRecovery>(recovery_, joined_.Stream());
        joined_.Follow(*follower_);
    }

    void LookBeside(const std::string& path, MessagesWhenDue& messages) {
        const std::string folder = FolderComponent(path);
        if (!Known()) {
            if (std::find(looked_.begin(), looked_.end(), folder) != looked_.end()) return;
            looked_.push_back(folder);
            RecoveryLookUp lookUp = LookUpRecovery(path, VolumeReading::ByName, messages);
            if (!lookUp.unusable.empty()) frontEnd_.notes.Note(lookUp.unusable);
            if (!lookUp.recovery || lookUp.recovery->firstPart != PartName(path, StartingNumber(firstPart_))) return;
            // The parts read so far must lie where the description puts them.
            for (const Read& read : placed_) {
                const std::optional<std::size_t> file = lookUp.recovery->FileOfPart(read.number);
                if (!file || lookUp.recovery->description.files[*file].length != read.copied) {
                    abandoned_ = true;
                    return;
                }
            }
            KeepCopies(*lookUp.recovery);
            Take(*lookUp.recovery);
            for (const Read& read : placed_) {
                if (read.kept) {
                    follower_->PartKept(*FileOf(read.number), read.offset);
                } else {
                    follower_->PartPlaced(*FileOf(read.number), read.offset, read.copied);
                }
            }
            return;
        }
        // A known set gains the volumes of another disk.
        if (std::find(looked_.begin(), looked_.end(), folder) != looked_.end()) return;
        looked_.push_back(folder);
        SetRecovery more = recovery_;
        more.files.clear();
        for (const std::string& base : RecoveryBases(JoinFolderAndName(folder, FileNameComponent(firstPart_)))) {
            const RecoveryFileNames names = FindRecoveryFiles(base);
            for (const std::string& volume : names.volumes) {
                const std::string name = FileNameComponent(volume);
                if (std::none_of(names_.begin(), names_.end(), [&](const std::string& n) { return n == name; })) more.files.push_back(volume);
            }
        }
        if (more.files.empty()) return;
        const std::uint32_t named = KeepCopies(more);
        if (recovery_.volumesRead) recovery_.namedSlices = static_cast<std::uint32_t>(recovery_.slices.size());
        recovery_.files.insert(recovery_.files.end(), more.files.begin(), more.files.end());
        recovery_.namedSlices += named;
        // Read again with the new ones, once something is to be rebuilt.
        recovery_.volumesRead = false;
        recovery_.slices.clear();
    }

    // The recovery files of a disk that goes are copied beside the joined file. Gives the
    // slices their names say they hold.
    std::uint32_t KeepCopies(SetRecovery& found) {
        const std::optional<FileIdentity> joined = IdentityOf(joinedPath_);
        std::uint32_t named = 0;
        for (std::string& file : found.files) {
            const std::string name = FileNameComponent(file);
            names_.push_back(name);
            if (const auto range = VolumeOfBase(name, FileNameComponent(found.base))) named += range->count;
            const std::optional<FileIdentity> where = IdentityOf(file);
            if (!where || !joined || where->device == joined->device) continue;
            TFileStream source = TFileStream::OpenForReading(file);
            TFileStream copy = CreateTemporaryFor(joinedPath_);
            copies_.push_back(copy.Path());
            CopyStream(source, copy, source.Size(), [&] { LetMessagesThrough(frontEnd_.messages); });
            copy.Close();
            file = copies_.back();
        }
        return named;
    }

    JoinedFile& joined_;
    std::string joinedPath_;
    std::string firstPart_;
    JoinFrontEnd& frontEnd_;
    SetRecovery recovery_;
    std::unique_ptr<JoinedRecovery> follower_;
    std::vector<Read> placed_;
    std::vector<std::string> looked_;  // folders looked in
    std::vector<std::string> names_;   // the recovery files' names known
    std::vector<std::string> copies_;
    bool abandoned_ = false;
};

}  // namespace

JoinResult JoinFromSeveralDisks(const PartSet& set, bool atTheSetsStart, const std::string& joinedPath,
                                JoinFrontEnd& frontEnd, SeveralDisks& severalDisks, SetRecovery* known,
                                UnfinishedJoin& note, const KeptJoin* kept) {
    const SeveralDisks& options = severalDisks;
    NextDiskPrompt& prompt = severalDisks.Prompt();
    const std::string& firstPart = set.FirstPart();
    frontEnd.progress.SetMaximum(options.PartTotal() + 1);
    // Summed whatever the first disk holds: the manifest may be on the last one.
    JoinedFile joined(joinedPath, frontEnd.messages, true, &note, kept);
    MessagesWhenDue messages(&frontEnd.messages);
    // A join that does not start at its set's first part is checked by nothing.
    std::optional<DiskRecovery> recovery;
    if (atTheSetsStart) recovery.emplace(joined, joinedPath, known, firstPart, frontEnd);
    const std::string firstFolder = FolderComponent(firstPart);
    const int passes = options.PartTotal();
    const int lastNumber = StartingNumber(firstPart) + passes - 1;
    note.SetPartCount(passes);

    // The part of this pass: where it lies, or where it would lie had its disk not been lost.
    std::string current = firstPart;
    bool lost = false;
    std::string lastRead = firstPart;
    // Asks for the disk of `current`, numbered `number`; false when the user cancelled.
    const auto askForDisk = [&](int number) {
        // The question may wait for long, and the power may go meanwhile: what is copied is
        // put on the device, so that the note names it for a join that goes on.
        joined.FlushCopied(messages);
        NextDiskQuestion question{FileNameComponent(current), firstFolder, "", lastRead, joinedPath};
        // A part beside the last one read is on the disk in hand (a stick that holds several):
        // that disk stays, and the prompt shows where the part is.
        struct stat status {};
        const bool beside = StatPath(current, &status) == 0 && S_ISREG(status.st_mode);
        const bool rebuilt = recovery && recovery->CanRebuild(messages, number);
        // Only for a disk that is not in hand: its part may be lost with it.
        const bool perhaps = !rebuilt && !beside && recovery && recovery->MayRebuildLater(number, lastNumber);
        question.canGoOnWithout = rebuilt || perhaps;
        if (beside) question.folder = FolderComponent(current);
        const auto [answer, next] = AskForPart(prompt, question, _(kNextDiskQuestion) + question.expectedName, !beside,
                                               perhaps ? kGoOnWithoutDiskPerhapsHint : kGoOnWithoutDiskHint);
        if (answer == Answer::Cancelled) {
            // A close of the window while the prompt waits ends the question too.
            StopWhenAsked(frontEnd.messages);
            joined.Close();
            return false;
        }
        lost = answer == Answer::GoOnWithout;
        if (!lost) current = next;
        return true;
    };
    int k = 1;
    int pass = 0;
    if (kept) {
        // The kept parts are whole where the earlier join put them; the disk of the next one
        // is asked for first.
        std::uint64_t at = 0;
        for (const std::int64_t size : kept->parts) {
            if (recovery) recovery->Kept(StartingNumber(firstPart) + k - 1, at, static_cast<std::uint64_t>(size));
            at += static_cast<std::uint64_t>(size);
            ++k;
            ++pass;
        }
        frontEnd.progress.SetPosition(k);
        current = PartFromFirst(firstPart, k - 1);
        if (pass < passes && !askForDisk(StartingNumber(firstPart) + k - 1)) return {JoinOutcome::Cancelled};
    }
    for (; pass < passes; ++pass) {
        const int number = StartingNumber(firstPart) + k - 1;
        const std::uint64_t offset = static_cast<std::uint64_t>(joined.Stream().Position());
        if (lost) {
            note.Gap();
            recovery->Placed(number, offset, 0);
        } else {
            const std::int64_t count = recovery ? recovery->BeforePart(number, current, messages) : std::int64_t{-1};
            const std::int64_t start = joined.Copied();
            joined.Append(current, [&](double share) { frontEnd.progress.ShowPartway(k + share); },
                          count >= 0 ? std::optional<std::int64_t>(count) : std::nullopt);
            lastRead = current;
            const std::uint64_t copied = static_cast<std::uint64_t>(joined.Copied() - start);
            // A part short or damaged is whole only once it is rebuilt, at the end.
            bool whole = !(recovery && recovery->Short(number, copied));
            if (recovery) recovery->Placed(number, offset, static_cast<std::uint64_t>(std::max<std::int64_t>(count, 0)));
            // A part damaged on its disk is named at once and asked for again, from another
            // copy of the disk; where the recovery files can rebuild it, the user may go on.
            while (recovery && recovery->Known() && recovery->BadSlicesOf(number, messages) > 0) {
                whole = false;
                const std::string name = FileNameComponent(current);
                NextDiskQuestion question{name, FolderComponent(current), "", lastRead, joinedPath};
                question.canGoOnWithout = recovery->CanRebuild(messages);
                const auto [answer, copy] = AskForPart(prompt, question, DamagedPartQuestion(name));
                if (answer == Answer::GoOnWithout) break;
                if (answer == Answer::Cancelled) {
                    StopWhenAsked(frontEnd.messages);
                    joined.Close();
                    return {JoinOutcome::Cancelled};
                }
                recovery->TakeFromCopy(number, copy, messages);
            }
            if (whole) {
                note.PartCopied(joined.Copied(), static_cast<std::int64_t>(copied));
            } else {
                note.Gap();
            }
        }
        ++k;
        frontEnd.progress.SetPosition(k);
        frontEnd.sizeIndicator.Refresh(joinedPath);
        LetMessagesThrough(frontEnd.messages);
        current = NextPart(current);
        lost = false;
        if (options.PartTotal() >= k && !askForDisk(number + 1)) return {JoinOutcome::Cancelled};
        frontEnd.sizeIndicator.Refresh(joinedPath);
        LetMessagesThrough(frontEnd.messages);
    }
    const JoinedFile::Sum sum = *joined.Close();
    std::int64_t size = sum.size;
    Digest digest = sum.digest;
    if (recovery && recovery->Known()) {
        const JoinedRecovery::Outcome& outcome = recovery->Follower()->Result();
        // A disk gone on without on the chance of volumes still to come may turn up again: what
        // is whole stays for a join that goes on.
        if (const std::optional<JoinResult> refusal = RefusalOfRecovery(outcome, joinedPath, frontEnd.notes, note.AnyWhole())) {
            return *refusal;
        }
        if (outcome.digest) size = outcome.size, digest = *outcome.digest;
    }
    if (!atTheSetsStart) return {JoinOutcome::Done};
    const std::optional<PartSetManifest>& firstManifest = set.Manifest().manifest;
    const std::optional<PartSetManifest> manifest =
        firstManifest ? firstManifest : UsableOrNoted(LookUpManifestBeside(lastRead), frontEnd.notes);
    return CheckedAgainst(manifest, size, digest, frontEnd.notes);
}

}  // namespace skarvel
