// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/WriteBehind.h"

#include <algorithm>

namespace skarvel {

// Noted first submits a full batch and takes in ended calls; only while Ahead does the copy wait,
// each turn letting WaitAndPoll run the ended callbacks, whose Settled lowers Unsettled, until a
// failure is recorded or the backlog is back within the pace's window.
void WriteBehind::Written(std::int64_t upTo) {
    Noted(upTo);
    if (!Ahead()) return;
    messages_.WaitUntil([this](std::chrono::milliseconds most) {
        queue_.WaitAndPoll(most);
        return failure_ != 0 || !Ahead();
    });
    // The wait may have ended on a failure that Settled recorded, and that failure is raised here.
    RaiseFailure();
}

// Write-back is asked for only once a whole kWriteBackBatch lies past submitted_: with submitted_
// at 0, upTo 3 MiB submits nothing, and upTo 5 MiB submits [0, 5 MiB) in one call.
void WriteBehind::Noted(std::int64_t upTo) {
    RaiseFailure();
    if (upTo - submitted_ >= kWriteBackBatch) Submit(upTo);
    queue_.Poll();
    RaiseFailure();
}

void WriteBehind::Finish(bool flush) {
    // Only the first Finish decides whether a flush is wanted, so a later call cannot change it.
    if (!finishing_) flushWanted_ = flush;
    finishing_ = true;
    Submit(std::max(submitted_, file_.Position()));
    // When nothing remains unsettled (an empty file, or all already settled), no Settled will come
    // to ask for the flush, so it is asked here.
    FlushWhenSettled();
}

bool WriteBehind::Done() {
    // Polling first counts the calls that ended since the last look before the state is judged.
    queue_.Poll();
    RaiseFailure();
    return finishing_ && settled_ == submitted_ && (!flushWanted_ || flushed_);
}

void WriteBehind::WaitUntilDone() {
    messages_.WaitUntil([this](std::chrono::milliseconds most) {
        // Checking before the first WaitAndPoll spares a file that is already done a wait of up to
        // kMessagesEvery.
        if (failure_ != 0 || Done()) return true;
        queue_.WaitAndPoll(most);
        return failure_ != 0 || Done();
    });
    RaiseFailure();
}

void WriteBehind::Submit(std::int64_t to) {
    const std::int64_t from = submitted_;
    if (to <= from) return;
    submitted_ = to;
    const TFileStream& file = file_;
    // The call runs on a queue thread and uses only the file, held by reference. The ended
    // callback runs in Poll and keeps its own copy of alive_, so it still finds the flag after the
    // destructor has cleared it, and it then leaves the WriteBehind untouched.
    queue_.Submit([&file, from, to] { return file.WriteBackRange(from, to); },
                  [this, alive = alive_, from, to](int error) {
                      if (*alive) Settled(from, to, error);
                  });
}

// Stretches can end out of order on the queue's two threads, so each one is kept by its start and
// settled_ moves only across an unbroken run. If [4, 8 MiB) ends before [0, 4 MiB), it waits in
// the map; once [0, 4 MiB) ends, settled_ moves to 4 MiB and then to 8 MiB, and the pace is told 4
// MiB each time. Only the first error is kept.
void WriteBehind::Settled(std::int64_t from, std::int64_t to, int error) {
    if (error != 0 && failure_ == 0) failure_ = error;
    endedOutOfTurn_[from] = to;
    while (!endedOutOfTurn_.empty() && endedOutOfTurn_.begin()->first == settled_) {
        const std::int64_t end = endedOutOfTurn_.begin()->second;
        pace_.Settled(end - settled_);
        settled_ = end;
        endedOutOfTurn_.erase(endedOutOfTurn_.begin());
    }
    FlushWhenSettled();
}

void WriteBehind::FlushWhenSettled() {
    // The flush is asked at most once, only after Finish wanted it, and only once everything
    // submitted has settled.
    if (!finishing_ || !flushWanted_ || flushAsked_ || settled_ != submitted_) return;
    flushAsked_ = true;
    const TFileStream& file = file_;
    queue_.Submit([&file] { return file.FlushData(); },
        [this, alive = alive_](int error) {
            if (!*alive) return;
            if (error != 0 && failure_ == 0) failure_ = error;
            flushed_ = true;
        });
}

void WriteBehind::RaiseFailure() const {
    if (failure_ != 0) file_.ThrowWriteError(failure_);
}

void FilesInFlight::Add(std::unique_ptr<TFileStream> file, std::unique_ptr<WriteBehind> behind) {
    files_.push_back({std::move(file), std::move(behind)});
    CloseDone();
    while (!files_.empty() && (files_.size() > kMostFilesInFlight || Unsettled() > pace_.Window())) SettleOldest();
}

void FilesInFlight::CloseDone() {
    for (auto entry = files_.begin(); entry != files_.end();) {
        if (!entry->behind->Done()) {
            ++entry;
            continue;
        }
        entry->file->Close();
        entry = files_.erase(entry);
    }
}

void FilesInFlight::WaitForAll() {
    while (!files_.empty()) SettleOldest();
}

std::int64_t FilesInFlight::Unsettled() const {
    std::int64_t bytes = 0;
    for (const Entry& entry : files_) bytes += entry.behind->Unsettled();
    return bytes;
}

// Files are waited for in the order they were added. Each is closed only after its write-back and
// flush have ended, because the queue's calls use the open file.
void FilesInFlight::SettleOldest() {
    Entry& oldest = files_.front();
    oldest.behind->WaitUntilDone();
    oldest.file->Close();
    files_.pop_front();
}

}  // namespace skarvel
