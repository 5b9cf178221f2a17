// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/CopyRun.h"

#include "copy/StreamCopy.h"

namespace skarvel {

CopyRun::CopyRun(MessageProcessor& messages, TargetFlush flush)
    : messages_(&messages), flush_(flush), inFlight_(pace_, messages_) {}

void CopyRun::Follow(CopyFollower& follower) { followers_.push_back(&follower); }

void CopyRun::Copy(TFileStream& source, TFileStream& target, std::int64_t count) {
    WriteBehind& behind = BehindOf(target);
    std::int64_t position = source.Position();
    CopyStream(source, target, count, [&] {
        done_ += source.Position() - position;
        position = source.Position();
        const CopyStep step{done_, source, target};
        for (CopyFollower* follower : followers_) follower->Copied(step);
        behind.Written(target.Position());
        messages_.AfterStep();
    });
}

void CopyRun::Complete(TFileStream& target) { BehindOf(target).Finish(flush_ == TargetFlush::EachFile); }

void CopyRun::Release(std::unique_ptr<TFileStream> target) {
    Complete(*target);
    const auto writing = writing_.find(target.get());
    std::unique_ptr<WriteBehind> behind = std::move(writing->second);
    writing_.erase(writing);
    inFlight_.Add(std::move(target), std::move(behind));
}

void CopyRun::Finish() {
    for (auto& [target, behind] : writing_) {
        if (!behind->Done()) behind->Finish(flush_ == TargetFlush::EachFile);
    }
    inFlight_.WaitForAll();
    for (auto& [target, behind] : writing_) behind->WaitUntilDone();
    for (CopyFollower* follower : followers_) follower->Finish(done_, messages_);
}

WriteBehind& CopyRun::BehindOf(TFileStream& target) {
    std::unique_ptr<WriteBehind>& behind = writing_[&target];
    if (!behind) behind = std::make_unique<WriteBehind>(target, queue_, messages_, pace_);
    return *behind;
}

}  // namespace skarvel
