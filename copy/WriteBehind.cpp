// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/WriteBehind.h"

#include <algorithm>


namespace skarvel {

void WriteBehind::Written(std::int64_t upTo) {
    if (upTo - started_ < kWriteBackBatch) return;
    file_.StartWriteBack(started_, upTo);
    started_ = upTo;
    SettleUpTo(upTo - pace_.Window());
}

void WriteBehind::WaitForAll() {
    const std::int64_t written = std::max(started_, file_.Position());
    file_.StartWriteBack(started_, written);
    started_ = written;
    SettleUpTo(started_);
}

void WriteBehind::SettleUpTo(std::int64_t limit) {
    while (settled_ < limit) {
        const std::int64_t next = std::min(limit, settled_ + kWaitSliceBytes);
        file_.WaitForWriteBack(settled_, next);
        pace_.Settled(next - settled_);
        settled_ = next;
        messages_.AfterStep();
    }
}

void FilesInFlight::Add(std::unique_ptr<TFileStream> file, std::unique_ptr<WriteBehind> behind) {
    files_.push_back({std::move(file), std::move(behind)});
    const auto unsettled = [this] {
        std::int64_t bytes = 0;
        for (const Entry& entry : files_) bytes += entry.behind->Unsettled();
        return bytes;
    };
    while (!files_.empty() && (files_.size() > kMostFilesInFlight || unsettled() > pace_.Window())) SettleOldest();
}

void FilesInFlight::WaitForAll() {
    while (!files_.empty()) SettleOldest();
}

void FilesInFlight::SettleOldest() {
    Entry& oldest = files_.front();
    oldest.behind->WaitForAll();
    oldest.file->Close();
    files_.pop_front();
}


}  // namespace skarvel
