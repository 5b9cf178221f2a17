// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/JoinedFile.h"

#include "parts/PathComponents.h"

namespace skarvel {

JoinedFile::JoinedFile(const std::string& path, MessageProcessor& messages, bool summed)
    : stream_(TFileStream::Create(path)),
      messages_(messages),
      writeBehind_(stream_, &messages, pace_),
      flush_(stream_, FlushBehind::Reach::File),
      pacing_{&messages} {
    pacing_.writeBehind = &writeBehind_;
    if (summed) checksum_.emplace(stream_);
    pacing_.afterTransfer = [this](const TFileStream&, const TFileStream& target) {
        flush_.Written(target.Position());
        if (checksum_) checksum_->Advance(target.Position());
    };
}

void JoinedFile::Append(const std::string& partPath, const std::function<void(double share)>& partway) {
    TFileStream part = TFileStream::OpenForReading(partPath);
    const std::int64_t size = part.Size();
    CopyPacing pacing = pacing_;
    if (partway) {
        pacing.afterTransfer = [&](const TFileStream& from, const TFileStream& to) {
            pacing_.afterTransfer(from, to);
            partway(static_cast<double>(static_cast<long double>(from.Position()) / size));
        };
    }
    CopyStream(part, stream_, size, pacing);
}

std::optional<JoinedFile::Sum> JoinedFile::Close() {
    std::optional<Sum> sum;
    if (checksum_) {
        const std::int64_t size = stream_.Position();
        sum = Sum{size, checksum_->Finish(size, [this] { LetMessagesThrough(messages_); }, pacing_.interval)};
        checksum_.reset();
    }
    writeBehind_.WaitForAll();
    flush_.Finish(&messages_);
    stream_.Close();
    SyncFolder(FolderComponent(stream_.Path()));
    return sum;
}

}  // namespace skarvel
