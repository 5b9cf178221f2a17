// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The split onto several disks: whole parts onto each disk in turn while the next fits beside
// the set's files, then the next disk. Every disk gets the finished manifest and the index, so
// that a join or verify from any of them knows the set: the parts' bounds are known before the
// first byte, so a read of the source makes both first (set/SetInAdvance.h). On each disk the
// order of a split onto one holds: the unfinished manifest on the device before the parts, then
// the parts, the index, and the manifest finished, all on the device before the disk goes. The
// recovery volumes go onto the disks as they fill once the parts are placed, each whole on one
// disk, made by a read of the source of their own. The source stays on its disk throughout.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontend/NextDiskPrompt.h"
#include "par2/SliceChoice.h"
#include "split/PartSize.h"
#include "split/SplitEngine.h"

namespace skarvel {

struct NextDiskWanted {
    std::string fileName;    // the next file to go there: a part, or a volume once every part is placed
    bool volume = false;
    std::string lastFile;    // the last file written, on the disk that may go now
    std::string sourcePath;  // whose disk stays
    PlaceWanted place;
};

class SplitDisks {
public:
    virtual ~SplitDisks() = default;
    // The folders known before the first byte: the parts are sized and placed on them.
    virtual std::vector<std::string> KnownFolders() const = 0;
    // The folder of the next disk once those known are written; nothing ends the split.
    virtual std::optional<std::string> NextFolder(const NextDiskWanted& wanted) = 0;
    // Whether every disk stays where it is to the split's end, as the command line's folders
    // do: a set that does not fit them all is refused before a byte, and a stop removes what
    // the split wrote on each of them. Otherwise each disk goes once written, and a stop
    // removes what it wrote on the disk in hand.
    virtual bool DisksStay() const = 0;
};

// The command line's: the folders given, in turn; nothing is asked.
class ListedDisks final : public SplitDisks {
public:
    explicit ListedDisks(std::vector<std::string> folders) : folders_(std::move(folders)) {}
    std::vector<std::string> KnownFolders() const override { return folders_; }
    std::optional<std::string> NextFolder(const NextDiskWanted&) override { return std::nullopt; }
    bool DisksStay() const override { return true; }

private:
    std::vector<std::string> folders_;
};

// The window's: the folder chosen for the first parts, and each next one asked for with the
// next-disk prompt, once the disk just written is released.
class PromptedDisks final : public SplitDisks {
public:
    PromptedDisks(NextDiskPrompt& prompt, std::string firstFolder) : prompt_(prompt), first_(std::move(firstFolder)) {}
    std::vector<std::string> KnownFolders() const override { return {first_}; }
    std::optional<std::string> NextFolder(const NextDiskWanted& wanted) override;
    bool DisksStay() const override { return false; }

private:
    NextDiskPrompt& prompt_;
    std::string first_;
};

// The prompt's words for the next disk.
std::string NextDiskForSplitText(const NextDiskWanted& wanted);

// As Split, the parts going onto the disks in turn. A set that the first disk holds whole is
// split onto it as Split does, without the reads in advance. Nothing is written when the
// known disks that stay cannot hold the set (NoRoom) or when the first cannot hold a part;
// Cancelled tells which disks hold which parts.
SplitResult SplitOntoDisks(const std::string& sourcePath, const PartSizing& sizing, SplitFrontEnd& frontEnd,
                           Manifest manifest, const std::optional<par2::RecoveryWish>& recovery, SplitDisks& disks);

}  // namespace skarvel
