// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/UnfinishedJoin.h"

#include <sys/stat.h>

#include <cstdio>
#include <limits>
#include <numeric>

#include "base/Errors.h"
#include "checksum/Digest.h"
#include "platform/FileSizeQuery.h"
#include "platform/FileStream.h"
#include "platform/PathCalls.h"
#include "platform/Paths.h"
#include "platform/SmallFile.h"
#include "set/PartNames.h"
#include "set/PartSet.h"
#include "text/DecimalNumber.h"
#include "set/SetTexts.h"
#include "text/PathComponents.h"

namespace skarvel {
namespace {

// A note of 100,000 parts is a few MiB; anything much larger is no note of ours.
constexpr std::size_t kNoteLimit = std::size_t{16} << 20;

// More than 19 characters are refused before parsing, as the largest int64 has 19 digits.
std::optional<std::int64_t> Number(std::string_view text) {
    if (text.size() > 19) return std::nullopt;
    return DecimalNumber<std::int64_t>(text);
}

// Gives the k-th part counted from the first, as a file name escaped for the note.
std::string NameOfPart(const std::string& firstPart, std::size_t k) {
    return NoteName(FileNameComponent(PartFromFirst(firstPart, static_cast<std::int64_t>(k))));
}

}  // namespace

std::string UnfinishedNotePath(const std::string& joinedPath) { return joinedPath + ".unfinished"; }

// Control bytes, DEL and backslash become \xHH in upper-case hex, so a name keeps to one line and
// any backslash starts an escape. For example, a tab becomes \x09 and a backslash becomes \x5C.
// The buffer holds the four characters and the terminating zero.
std::string NoteName(std::string_view name) {
    std::string text;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '\\') {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        } else {
            text += c;
        }
    }
    return text;
}

// Sums the sizes from zero; a note with no whole parts gives 0.
std::int64_t UnfinishedJoinNote::WholeBytes() const {
    return std::accumulate(whole.begin(), whole.end(), std::int64_t{0},
                           [](std::int64_t sum, const Part& part) { return sum + part.size; });
}

// Optional keys are written only when set. The part lines always come last, after joined, first,
// whole and bytes, which is what ParseUnfinishedNote needs to tell them from keys.
std::string UnfinishedNoteText(const UnfinishedJoinNote& note) {
    std::string text = "# Skarvel did not finish joining " + note.joined +
                       ": the parts below are whole in it and on the disk.\n"
                       "# The next join of " + note.firstPart +
                       " into this folder can go on after them (skarvel-cli join --continue).\n";
    text += "joined=" + note.joined + "\n";
    text += "first=" + note.firstPart + "\n";
    if (note.setSize) text += "size=" + std::to_string(*note.setSize) + "\n";
    if (note.crc32) text += "crc32=" + *note.crc32 + "\n";
    if (note.partCount) text += "parts=" + std::to_string(*note.partCount) + "\n";
    text += "whole=" + std::to_string(note.whole.size()) + "\n";
    text += "bytes=" + std::to_string(note.WholeBytes()) + "\n";
    for (const UnfinishedJoinNote::Part& part : note.whole) text += part.name + "=" + std::to_string(part.size) + "\n";
    return text;
}

// Each line up to its newline is a comment, a key, or a name=size part line once joined, first,
// whole and bytes have all appeared. An unknown key, a bad number or a missing final newline
// rejects the whole note. A key repeated before the parts overwrites the earlier value.
std::optional<UnfinishedJoinNote> ParseUnfinishedNote(std::string_view text) {
    UnfinishedJoinNote note;
    std::optional<std::int64_t> wholeCount;
    std::optional<std::int64_t> bytes;
    bool first = false;
    bool joined = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;  // a note is written whole
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (line.empty() || line.front() == '#') continue;
        // A part's name may hold "=": its size is after the last one.
        const bool partLine = first && joined && wholeCount && bytes;
        // Example: "a=b.001=500" is the part "a=b.001" of 500 bytes.
        const std::size_t equals = partLine ? line.rfind('=') : line.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        if (partLine) {
            const std::optional<std::int64_t> size = Number(value);
            if (!size || key.empty()) return std::nullopt;
            note.whole.push_back({std::string(key), *size});
        } else if (key == "joined") {
            note.joined = value, joined = true;
        } else if (key == "first") {
            note.firstPart = value, first = true;
        } else if (key == "size") {
            if (!(note.setSize = Number(value))) return std::nullopt;
        } else if (key == "crc32") {
            note.crc32 = std::string(value);
        } else if (key == "parts") {
            const std::optional<std::int64_t> count = Number(value);
            // The count is stored as an int, so a larger one rejects the note.
            if (!count || *count > std::numeric_limits<int>::max()) return std::nullopt;
            note.partCount = static_cast<int>(*count);
        } else if (key == "whole") {
            if (!(wholeCount = Number(value))) return std::nullopt;
        } else if (key == "bytes") {
            if (!(bytes = Number(value))) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (!first || !joined || !wholeCount || !bytes) return std::nullopt;
    if (static_cast<std::int64_t>(note.whole.size()) != *wholeCount) return std::nullopt;
    // No sum of sizes that overflows, nor one that is not the bytes told.
    std::int64_t sum = 0;
    for (const UnfinishedJoinNote::Part& part : note.whole) {
        // Example: bytes=10 with parts 4 and 6 passes. With parts 4 and 7, the 7 exceeds the 6
        // left and the note is refused, without ever adding past bytes.
        if (part.size > *bytes - sum) return std::nullopt;
        sum += part.size;
    }
    if (sum != *bytes) return std::nullopt;
    return note;
}

// When there is no note file, nothing is returned and unusable is left as it was. A note that does
// not parse sets unusable to the contents-wrong text, and a failed read sets it to the exception's
// message.
std::optional<UnfinishedJoinNote> ReadUnfinishedNote(const std::string& joinedPath, std::string* unusable) {
    const std::string path = UnfinishedNotePath(joinedPath);
    if (!EntryExists(path)) return std::nullopt;
    try {
        if (std::optional<UnfinishedJoinNote> note = ParseUnfinishedNote(ReadSmallFile(path, kNoteLimit))) return note;
        if (unusable) *unusable = _(kManifestContentsWrong);
    } catch (const Exception& error) {
        if (unusable) *unusable = error.Message();
    }
    return std::nullopt;
}

// Names are stored escaped, and size and CRC-32 come only from a finished manifest. Each kept size
// becomes a whole part named by its position from the first part.
UnfinishedJoin::UnfinishedJoin(std::string joinedPath, const std::string& firstPart,
                               const std::optional<PartSetManifest>& manifest, std::vector<std::int64_t> kept)
    : joinedPath_(std::move(joinedPath)), notePath_(UnfinishedNotePath(joinedPath_)), firstPart_(firstPart) {
    note_.joined = NoteName(FileNameComponent(joinedPath_));
    note_.firstPart = NoteName(FileNameComponent(firstPart));
    if (manifest && manifest->Finished()) {
        note_.setSize = manifest->size;
        note_.crc32 = DigestHex(*manifest->digest);
    }
    for (std::size_t k = 0; k < kept.size(); ++k) note_.whole.push_back({NameOfPart(firstPart_, k), kept[k]});
}

void UnfinishedJoin::SetPartCount(int count) {
    const std::lock_guard lock(mutex_);
    note_.partCount = count;
}

// begun_ is set only after the write succeeds, so Flushed, Keep, KeepNoneWhole and Remove do
// nothing when Begin failed or was never called.
void UnfinishedJoin::Begin(MessagesWhenDue& messages) {
    // The note is the joined file's first write: what fails there fails for the name the
    // user knows.
    try {
        Write(&messages);
    } catch (const EFCreateError& error) {
        throw EFCreateError(AbsolutePath(joinedPath_), error.Reason());
    }
    const std::lock_guard lock(mutex_);
    begun_ = true;
}

void UnfinishedJoin::PartCopied(std::int64_t copiedEnd, std::int64_t size) {
    const std::lock_guard lock(mutex_);
    // Once a gap is marked, no further part is queued, so the note never lists a part that lies
    // past a gap.
    if (!gap_) copied_.push_back({copiedEnd, size});
}

void UnfinishedJoin::Gap() {
    const std::lock_guard lock(mutex_);
    gap_ = true;
}

// Moves each queued part whose end lies at or before through into whole, in order, naming each by
// its position. Example: queued ends 100, 250 and 400 with through 260 move the first two. With
// last set, the note is left for Keep to write; otherwise it is written at once, outside the lock.
void UnfinishedJoin::Flushed(std::int64_t through, bool last) {
    {
        const std::lock_guard lock(mutex_);
        if (!begun_) return;
        std::size_t now = 0;
        while (now < copied_.size() && copied_[now].end <= through) ++now;
        if (now == 0) return;
        for (std::size_t k = 0; k < now; ++k) note_.whole.push_back({NameOfPart(firstPart_, note_.whole.size()), copied_[k].size});
        copied_.erase(copied_.begin(), copied_.begin() + static_cast<std::ptrdiff_t>(now));
        unwritten_ = last;
        if (last) return;
    }
    Write(nullptr);
}

// Writes only when the last flush left the note unwritten, and clears that flag first so a second
// Keep does nothing.
void UnfinishedJoin::Keep(MessagesWhenDue& messages) {
    {
        const std::lock_guard lock(mutex_);
        if (!begun_ || !unwritten_) return;
        unwritten_ = false;
    }
    Write(&messages);
}

// Empties the note and sets the gap so no part copied later is recorded, then writes the empty
// note.
void UnfinishedJoin::KeepNoneWhole(MessagesWhenDue& messages) {
    {
        const std::lock_guard lock(mutex_);
        if (!begun_) return;
        note_.whole.clear();
        copied_.clear();
        gap_ = true;
        unwritten_ = false;
    }
    Write(&messages);
}

std::string UnfinishedJoin::NextPart() const {
    const std::lock_guard lock(mutex_);
    return FileNameComponent(PartFromFirst(firstPart_, static_cast<std::int64_t>(note_.whole.size())));
}

bool UnfinishedJoin::AnyWhole() const {
    const std::lock_guard lock(mutex_);
    return !note_.whole.empty();
}

// The text is built under the lock and written outside it, so other calls are not held up by the
// disk; Flushed passes no messages.
void UnfinishedJoin::Write(MessagesWhenDue* messages) {
    std::string text;
    {
        const std::lock_guard lock(mutex_);
        text = UnfinishedNoteText(note_);
    }
    WriteFileInPlace(notePath_, text, messages).Close();
}

// begun_ is cleared first, so a second Remove does nothing; the folder is synced after the name is
// removed.
void UnfinishedJoin::Remove(MessagesWhenDue& messages) {
    {
        const std::lock_guard lock(mutex_);
        if (!begun_) return;
        begun_ = false;
    }
    RemoveFileName(notePath_);
    SyncFolder(FolderComponent(notePath_), &messages);
}

// Unlike Remove, this cannot throw: the note is unlinked only if begun, and the folder is not
// synced.
void UnfinishedJoin::Drop() noexcept {
    const std::lock_guard lock(mutex_);
    if (begun_) UnlinkPath(notePath_);
    begun_ = false;
}

}  // namespace skarvel
