// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pieces that the split onto one disk and the split onto several share: the parts a run
// wrote, its manifest, and the copy of a run of parts.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "checksum/Digest.h"
#include "frontend/CommandNotes.h"
#include "frontend/MessageProcessor.h"
#include "platform/FileIdentity.h"
#include "platform/FileStream.h"
#include "platform/SmallFile.h"
#include "set/Manifest.h"
#include "set/SplitRecovery.h"
#include "split/DiskPlan.h"
#include "split/SplitEngine.h"

namespace skarvel {

// The parts one split writes: each is refused when it is a file this run wrote already (two
// part names that lead to one file), and all of them go again when the user stops the run.
class PartsOfThisRun {
public:
    explicit PartsOfThisRun(MessagesWhenDue& messages) : messages_(messages) {}

    TFileStream Create(const std::string& path);
    // Freeing a large part's blocks takes a while: the window answers meanwhile.
    void RemoveAll() noexcept;

private:
    MessagesWhenDue& messages_;
    std::vector<std::string> paths_;
    std::set<FileIdentity> written_;
};

// The manifest of this run: written before the first part's bytes with the name and size of
// what the parts will hold, and given its CRC-32 only once every part is on the device. A
// split that fails or is killed on the way leaves it without a CRC, and no join or verify
// takes such a set for whole.
class RunManifest {
public:
    RunManifest(const std::string& path, const PartSetManifest& unfinished, MessagesWhenDue& messages)
        : path_(path), recorded_(unfinished), file_(WriteFileInPlace(path, ManifestText(unfinished), &messages)) {}
    RunManifest(const RunManifest&) = delete;
    RunManifest& operator=(const RunManifest&) = delete;

    // Adds the digest at the end of what is there. A manifest that cannot be finished goes,
    // so that it does not turn a whole set into a refused one, and a note tells why.
    void Finish(const Digest& digest, CommandNotes& notes, MessagesWhenDue& messages);
    // The manifest is this run's own file: it goes with the parts of a stopped run.
    void Remove() noexcept;

private:
    std::string path_;
    PartSetManifest recorded_;
    std::optional<TFileStream> file_;
};

// What a run puts in place where its set's files go before any part has a byte: the unfinished
// manifest, on the device, in `manifest` (none where it would take an input's place, which is
// noted; with none to write, an earlier one there goes), and no recovery file of an earlier set.
void PrepareSetFiles(std::optional<RunManifest>& manifest, const std::string& partsBase, const TFileStream& source,
                     std::int64_t sourceSize, bool written, bool manifestIsAnInput, CommandNotes& notes,
                     MessagesWhenDue& messages);

// The parts [first, end) of the layout (numbered from 1), named after `partsBase`, copied from
// the source's position in one run, the first of them created already and held by the caller.
// Gives the CRC-32 of the bytes they hold when one is wanted, summed on a second thread just
// behind the copy while the source's pages are still in the page cache. The sizes are those
// the source had when the split began: a source that grows meanwhile is split as it was. Each
// part's write-back follows its copy on the run's queue and goes on while the next parts are
// written; the progress never runs more than about the pace's window ahead of the device,
// about a second of its writing, and no wait for the device holds the window. Once it returns
// the parts and their names are on the device.
//
// The recovery files' follower, when there is one, reads the source behind the copy too and
// moves the bar with its own work.
struct PartRun {
    const PartLayout& layout;
    std::int64_t first = 1;
    std::int64_t end = 1;
    std::string partsBase;
};
std::optional<Digest> WriteParts(TFileStream& source, TFileStream& firstPart, const PartRun& run, SplitFrontEnd& frontEnd,
                                 PartsOfThisRun& parts, bool sum, SplitRecovery* recovery,
                                 ProgressIndicator& progress);

// The parts of the layout, as the recovery files describe them, named after `partsBase`.
std::vector<SplitPart> PartsOf(const std::string& partsBase, const PartLayout& layout);

// The parts' base in a folder: the folder and the source's name, whose part names they get.
std::string PartsBaseIn(const std::string& folder, const std::string& sourcePath);

// The files of a split with parts of the layout: the parts, the manifest when it is written,
// and the recovery files that go with it.
SetFileSizes SetFilesOf(const PartLayout& layout, const std::string& partsBase, const TFileStream& source, Manifest manifest,
                        const std::optional<par2::RecoveryWish>& wish);

// The room of the folder's disk as the plan counts it: what the split replaces there (the
// parts of those names, the set's files) is given back, and what a split onto several disks
// removes there first (the earlier set's parts of any number). A disk whose free space is no promise,
// or whose room cannot be asked, has room without end: nothing is refused there before it is
// tried. A copy onto the source's own file system may share the source's blocks where the
// file system can (XFS, btrfs).
DiskRoom PlannedRoomOf(const std::string& folder, const std::string& partsBase, const FileIdentity& source);

// The size of the parts asked for on these disks: "fill each disk" takes the smallest disk's
// room as its file system tells it, and on FAT no part is larger than its largest file.
struct SizedForDisks {
    std::optional<PartLayout> layout;  // nothing: no such split (a size not above 0, too many parts, no room)
    bool cutForFat = false;
};
SizedForDisks SizeForDisks(const PartSizing& sizing, const TFileStream& source, std::int64_t sourceSize,
                           const std::vector<std::string>& folders,
                           Manifest manifest, const std::optional<par2::RecoveryWish>& wish);

}  // namespace skarvel
