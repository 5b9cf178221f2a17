// SPDX-License-Identifier: GPL-3.0-or-later
#include "set/SetRecovery.h"

#include <algorithm>
#include <set>

#include "base/Errors.h"
#include "platform/FileStream.h"
#include "set/PartNames.h"
#include "set/PartSet.h"
#include "set/RecoveryNames.h"
#include "set/RecoveryTexts.h"
#include "text/PathComponents.h"

namespace skarvel {
namespace {

// Reads each file into the reader as source `first + i`; one that cannot be opened or read
// is passed over, and its error kept for the note.
void ReadInto(par2::SetReader& reader, const std::vector<std::string>& paths, std::size_t first, WorkWatch& watch,
              std::string& failure) {
    // File i becomes source first + i, so the index and the volumes keep fixed positions in the
    // reader; a stop asked for is checked before each file.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        watch.StopWhenAsked();
        try {
            TFileStream file = TFileStream::OpenForReading(paths[i]);
            WatchedReader watched(file, watch);
            reader.Read(first + i, watched);
            // Closing inside the try lets a close error count as this file's failure too.
            file.Close();
        } catch (const Exception& error) {
            // Only the first failure is kept, so the note names the earliest file that could not
            // be read.
            if (failure.empty()) failure = error.Message();
        }
    }
}

// The exponents that the volumes' names say they hold, each once.
std::uint32_t NamedSlices(const std::vector<std::string>& volumes, const std::string& base) {
    // Volumes may overlap or repeat, so exponents are gathered in a set: vol0+1, vol1+2 and vol0+1
    // again give {0, 1, 2}, which is 3.
    std::set<std::uint32_t> exponents;
    for (const std::string& volume : volumes) {
        const auto range = VolumeOfBase(FileNameComponent(volume), FileNameComponent(base));
        if (!range) continue;
        // The bound is computed in 64 bits so first + count cannot wrap, and exponents at or past
        // kMaxRecoverySlices are never counted.
        for (std::uint64_t e = range->firstExponent;
             e < std::uint64_t{range->firstExponent} + range->count && e < par2::kMaxRecoverySlices; ++e) {
            exponents.insert(static_cast<std::uint32_t>(e));
        }
    }
    return static_cast<std::uint32_t>(exponents.size());
}

struct BaseReading {
    std::optional<SetRecovery> recovery;
    std::string why;  // when none: the reason the files found cannot be used
};

BaseReading ReadBase(const std::string& base, const RecoveryFileNames& names, const std::string& partOfSet,
                     VolumeReading volumes, WorkWatch& watch) {
    SetRecovery recovery;
    recovery.base = base;
    recovery.index = par2::IndexFileName(base);
    if (!names.index.empty()) recovery.files.push_back(names.index);
    recovery.files.insert(recovery.files.end(), names.volumes.begin(), names.volumes.end());
    // The index, when there, takes source 0 and the volumes follow it, matching the order of
    // recovery.files.
    const std::size_t firstVolume = names.index.empty() ? 0 : 1;

    std::string failure;
    par2::SetReader reader;
    if (!names.index.empty()) ReadInto(reader, {names.index}, 0, watch, failure);
    par2::SetReading reading = reader.Result();
    const bool indexDescribes = reading.status == par2::SetReading::Status::Complete;
    // Volumes are read when asked for whole, or when the index alone does not describe the set
    // completely, since volumes can carry the description too.
    if (volumes == VolumeReading::Whole || !indexDescribes) {
        ReadInto(reader, names.volumes, firstVolume, watch, failure);
        reading = reader.Result();
        recovery.volumesRead = true;
    }
    if (reading.status != par2::SetReading::Status::Complete) {
        // With no main packet at all, a file that could not be opened or read is the likelier
        // reason, so its error is shown instead of the reader's.
        return {std::nullopt, reading.status == par2::SetReading::Status::NoMainPacket && !failure.empty()
                                  ? failure
                                  : ReaderProblemText(reading)};
    }
    std::optional<DescribedParts> parts = PartsDescribed(reading.set, partOfSet);
    if (!parts) return {std::nullopt, _(kRecoveryOfOtherFilesText)};
    recovery.description = std::move(reading.set);
    recovery.firstPart = std::move(parts->firstPart);
    recovery.partNumbers = std::move(parts->numbers);
    // With volumes read, the recovery slices are the ones actually found; otherwise only their
    // count is known, taken from the volumes' names.
    if (recovery.volumesRead) {
        recovery.slices = std::move(reading.recovery);
    } else {
        recovery.namedSlices = NamedSlices(names.volumes, base);
    }
    return {std::move(recovery), {}};
}

}  // namespace

std::uint32_t SetRecovery::RecoverySlices() const {
    return volumesRead ? static_cast<std::uint32_t>(slices.size()) : namedSlices;
}

std::vector<std::size_t> SetRecovery::PartFiles() const {
    std::vector<std::size_t> files;
    for (std::size_t f = 0; f < partNumbers.size(); ++f)
        if (partNumbers[f]) files.push_back(f);
    // Only files with a part number are kept, ordered by that number rather than by their place in
    // the description.
    std::sort(files.begin(), files.end(), [&](std::size_t a, std::size_t b) { return *partNumbers[a] < *partNumbers[b]; });
    return files;
}

std::optional<std::size_t> SetRecovery::FileOfPart(int number) const {
    // A file with no part number holds nullopt, which never equals a number, so only part files
    // can match.
    for (std::size_t f = 0; f < partNumbers.size(); ++f)
        if (partNumbers[f] == number) return f;
    return std::nullopt;
}

std::uint64_t SetRecovery::PartBytes() const {
    std::uint64_t bytes = 0;
    // Only part files count; other files of the description add nothing.
    for (std::size_t f : PartFiles()) bytes += description.files[f].length;
    return bytes;
}

// A file counts as a part only when the name partOfSet's rules give for its number is exactly its
// name. A number seen twice rejects the description; so do numbers with a gap ({1, 2, 4}: 4 - 1 +
// 1 = 4, but 3 found) or numbers that leave out partOfSet's own starting number.
std::optional<DescribedParts> PartsDescribed(const par2::RecoverySet& description, const std::string& partOfSet) {
    std::vector<std::optional<int>> numbers;
    std::set<int> found;
    for (const par2::InputFile& file : description.files) {
        const std::optional<int> number = PartNumberOf(file.name);
        const bool part = number && FileNameComponent(PartName(partOfSet, *number)) == file.name;
        numbers.push_back(part ? number : std::nullopt);
        if (part && !found.insert(*number).second) return std::nullopt;
    }
    if (found.empty() || static_cast<std::size_t>(*found.rbegin() - *found.begin() + 1) != found.size() ||
        !found.contains(StartingNumber(partOfSet)))
        return std::nullopt;
    // The first part is the one with the lowest number found.
    return DescribedParts{PartName(partOfSet, *found.begin()), std::move(numbers)};
}

RecoveryLookUp LookUpRecovery(const std::string& partOfSet, VolumeReading volumes, MessagesWhenDue& messages,
                              WorkWatch* watch) {
    WorkWatch own;
    // Without a watch from the caller, a local one serves for this call alone.
    WorkWatch& used = watch != nullptr ? *watch : own;
    RecoveryLookUp lookUp;
    // The bases are tried in order and the first usable one wins, clearing any reason kept from an
    // earlier base; a base with no files at all is passed over silently.
    for (const std::string& base : RecoveryBases(partOfSet)) {
        const RecoveryFileNames names = FindRecoveryFiles(base);
        if (!names.Any()) continue;
        BaseReading reading;
        RunAside(messages, used, [&] { reading = ReadBase(base, names, partOfSet, volumes, used); });
        if (reading.recovery) {
            lookUp.recovery = std::move(reading.recovery);
            lookUp.unusable.clear();
            return lookUp;
        }
        // When no base is usable, the reason shown is the first base's that had files.
        if (lookUp.unusable.empty()) lookUp.unusable = RecoveryUnusableText(par2::IndexFileName(base), reading.why);
    }
    return lookUp;
}

void ReadVolumes(SetRecovery& recovery, MessagesWhenDue& messages, WorkWatch* watch) {
    // Once volumes are read this is a no-op, so calling it again does not reread.
    if (recovery.volumesRead) return;
    WorkWatch own;
    WorkWatch& used = watch != nullptr ? *watch : own;
    // The reader is given the set's id, and every file is read from source 0, the index included.
    par2::SetReader reader(recovery.description.id);
    std::string failure;
    RunAside(messages, used, [&] { ReadInto(reader, recovery.files, 0, used, failure); });
    const par2::SetReading reading = reader.Result();
    // A reading that is not complete leaves no recovery slices, yet volumesRead is still set, so
    // the reading is not repeated.
    recovery.slices = reading.status == par2::SetReading::Status::Complete ? reading.recovery
                                                                           : std::vector<par2::RecoverySliceLocation>{};
    recovery.volumesRead = true;
}

}  // namespace skarvel
