// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/JoinedFile.h"

#include "text/PathComponents.h"

namespace skarvel {

namespace {

// The note is on the device before the file is created or emptied: a crash in between
// leaves a file that no join takes for finished.
TFileStream Opened(const std::string& path, UnfinishedJoin* note, std::int64_t kept, MessagesWhenDue& messages) {
    if (note == nullptr) return TFileStream::Create(path, {}, &messages, kept);
    note->Begin(messages);
    try {
        return TFileStream::Create(path, {}, &messages, kept);
    } catch (...) {
        // No file, no note of it; a kept one stays as it was.
        if (kept == 0) note->Drop();
        throw;
    }
}

}  // namespace

JoinedFile::JoinedFile(const std::string& path, MessageProcessor& messages, bool summed, UnfinishedJoin* note,
                       const KeptJoin* kept)
    : whileCreating_(&messages),
      kept_(kept ? kept->bytes : 0),
      keptCrc_(kept ? kept->crc : 0),
      stream_(Opened(path, note, kept_, whileCreating_)),
      run_(messages),
      flush_(stream_, FlushBehind::Reach::File),
      bar_([this](const CopyStep& step) {
          if (partway_) partway_(static_cast<double>(static_cast<long double>(step.sourcePosition) / partSize_));
      }) {
    if (note != nullptr) flush_.WhenFlushed([note](std::int64_t through, bool last) { note->Flushed(through, last); });
    if (summed) run_.Follow(kept ? checksum_.emplace(stream_, kept_, keptCrc_) : checksum_.emplace(stream_));
    run_.Follow(flush_);
    run_.Follow(bar_);
}

void JoinedFile::Append(const std::string& partPath, const std::function<void(double share)>& partway,
                        std::optional<std::int64_t> count) {
    TFileStream part = TFileStream::OpenForReading(partPath);
    partSize_ = count.value_or(part.Size());
    partway_ = partway;
    run_.Copy(part, stream_, partSize_);
}

void JoinedFile::Reserve(std::int64_t count) { stream_.MoveTo(stream_.Position() + count); }

std::optional<JoinedFile::Sum> JoinedFile::Close() {
    run_.Finish();
    std::optional<Sum> sum;
    if (checksum_) sum = Sum{kept_ + run_.Done(), checksum_->Sum()};
    checksum_.reset();
    stream_.Close();
    SyncFolder(FolderComponent(stream_.Path()), &run_.Messages());
    return sum;
}

}  // namespace skarvel
