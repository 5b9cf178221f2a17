// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The note beside a joined file while its join runs, FILE.unfinished: which set the join
// joins (its first part, and the manifest's size and CRC-32 when it has one) and which of its
// parts are whole in the file and on the device, each with its size. It is on the device
// before the file is created or emptied, it names a part only once the file's data through
// that part has been flushed, and it goes, durably, once the join has finished and its check
// passed. A join that failed, was stopped, cancelled or killed leaves the file and the note,
// and the next join of that set into that place can go on after the parts it names
// (KeptJoin.h). The note is our own text, for the user to read too:
//
//     # Skarvel did not finish joining film.avi: the parts below are whole in it ...
//     joined=film.avi
//     first=film.001
//     size=1073741824
//     crc32=1A2B3C4D
//     parts=10
//     whole=6
//     bytes=644245094
//     film.001=107374182
//     ...
//
// The names in it come from outside when it is read: they are only ever compared with the
// names the set's own rules give, in the same escaped form, never used to open anything.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/MessageProcessor.h"
#include "set/Manifest.h"

namespace skarvel {

// The note's name: the joined file's, and ".unfinished".
std::string UnfinishedNotePath(const std::string& joinedPath);

// A name as the note writes it: the bytes below 0x20, 0x7F and "\" as \xHH, so that no name
// breaks a line.
std::string NoteName(std::string_view name);

struct UnfinishedJoinNote {
    struct Part {
        std::string name;  // as NoteName writes it
        std::int64_t size = 0;
        bool operator==(const Part&) const = default;
    };
    std::string joined;     // the joined file's name, as NoteName writes it
    std::string firstPart;  // the part the join started from, as NoteName writes it
    std::optional<std::int64_t> setSize;
    std::optional<std::string> crc32;  // 8 upper hex digits, as the manifest has them
    std::optional<int> partCount;      // the parts the join was to join, when it knew them
    std::vector<Part> whole;           // the parts whole in the joined file, from its start

    std::int64_t WholeBytes() const;
    bool operator==(const UnfinishedJoinNote&) const = default;
};

std::string UnfinishedNoteText(const UnfinishedJoinNote& note);
// Nothing for a text that is not such a note, or whose numbers do not add up.
std::optional<UnfinishedJoinNote> ParseUnfinishedNote(std::string_view text);

// The note of the joined file, read; nothing when there is none. One that cannot be read or
// is garbled raises nothing either: `unusable` (when given) then says why.
std::optional<UnfinishedJoinNote> ReadUnfinishedNote(const std::string& joinedPath, std::string* unusable = nullptr);

// The note as a join keeps it. The copy's part ends are told from the join's thread, the
// flushes from the flush's thread, which rewrites the note there when more parts have become
// whole: the join never waits for it.
class UnfinishedJoin {
public:
    // A join of the set from `firstPart` into `joinedPath`; `kept` are the sizes of the parts
    // an earlier join left whole in the file, which this one goes on after.
    UnfinishedJoin(std::string joinedPath, const std::string& firstPart, const std::optional<PartSetManifest>& manifest,
                   std::vector<std::int64_t> kept = {});
    UnfinishedJoin(const UnfinishedJoin&) = delete;
    UnfinishedJoin& operator=(const UnfinishedJoin&) = delete;

    void SetPartCount(int count);
    // Puts the note on the device; before the joined file is created or emptied.
    void Begin(MessagesWhenDue& messages);
    // The next part is in the file, whole, its bytes ending where the copy run has copied
    // `copiedEnd` of its own.
    void PartCopied(std::int64_t copiedEnd, std::int64_t size);
    // The file lacks bytes from here on (a part missing, short or damaged, to be rebuilt):
    // no later part is whole in it.
    void Gap();
    // The copy run's first `through` bytes are on the device. On the flush's thread; raises
    // the note's write error. The last flush, before the join's check, is not written yet:
    // a join that passes it needs no note, and one that does not keeps it (Keep).
    void Flushed(std::int64_t through, bool last);
    // The join ended without finishing (a question was cancelled, a part could not be had): the
    // note names every part that was flushed.
    void Keep(MessagesWhenDue& messages);
    // The join ended and its check failed: no part can be vouched for, and the note names
    // none, so that the next join goes on from the first part.
    void KeepNoneWhole(MessagesWhenDue& messages);
    // Whether the note names a part: the file is then worth keeping.
    bool AnyWhole() const;
    // The file name of the first part the note does not name, where a join would go on.
    std::string NextPart() const;
    // The join finished and its check passed: the note goes, durably.
    void Remove(MessagesWhenDue& messages);
    // The joined file is gone: so goes the note.
    void Drop() noexcept;

private:
    struct Copied {
        std::int64_t end;
        std::int64_t size;
    };
    // Writes the note as it stands; with `messages`, its waits are on a thread of their own.
    void Write(MessagesWhenDue* messages);

    const std::string joinedPath_;
    const std::string notePath_;
    const std::string firstPart_;
    mutable std::mutex mutex_;
    UnfinishedJoinNote note_;       // as last written
    std::vector<Copied> copied_;    // this run's parts, not yet in the note
    bool gap_ = false;
    bool begun_ = false;
    bool unwritten_ = false;  // the note names fewer parts than are whole
};

}  // namespace skarvel
