// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/JoinedFile.h"

#include "parts/PathComponents.h"

namespace skarvel {

JoinedFile::JoinedFile(const std::string& path, MessageProcessor& messages, bool summed)
    : stream_(TFileStream::Create(path)), messages_(messages), writeBehind_(stream_, &messages), pacing_{&messages} {
    pacing_.writeBehind = &writeBehind_;
    if (!summed) return;
    checksum_.emplace(stream_);
    pacing_.afterTransfer = [this](const TFileStream&, const TFileStream& target) { checksum_->Advance(target.Position()); };
}

void JoinedFile::Append(const std::string& partPath) {
    TFileStream part = TFileStream::OpenForReading(partPath);
    CopyStream(part, stream_, part.Size(), pacing_);
}

std::optional<JoinedFile::Sum> JoinedFile::Close() {
    std::optional<Sum> sum;
    if (checksum_) {
        const std::int64_t size = stream_.Position();
        sum = Sum{size, checksum_->Finish(size, [this] { LetMessagesThrough(messages_); }, pacing_.interval)};
        checksum_.reset();
    }
    writeBehind_.Finish();
    stream_.Close();
    SyncFolder(FolderComponent(stream_.Path()));
    return sum;
}

}  // namespace skarvel
