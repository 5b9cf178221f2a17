// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/CopyRun.h"

#include <limits>

namespace skarvel {
namespace {

// Passed to WaitPast as `seen`: no count of moved bytes can pass it, so that wait ends only when
// the copy has ended.
constexpr std::int64_t kAll = std::numeric_limits<std::int64_t>::max();

}  // namespace

// Members are built in declaration order, and pace_ and messages_ are declared before inFlight_,
// so both exist when inFlight_ takes them.
CopyRun::CopyRun(MessageProcessor& messages, TargetFlush flush)
    : messages_(&messages), flush_(flush), inFlight_(pace_, messages_) {}

void CopyRun::Follow(CopyFollower& follower) { followers_.push_back(&follower); }

void CopyRun::Copy(TFileStream& source, TFileStream& target, std::int64_t count) {
    WriteBehind& behind = BehindOf(target);
    // The start positions are kept so that each step can report the source and target positions as
    // start plus bytes moved.
    Followed followed{behind, source.Position(), target.Position()};
    copier_.Start(source, target, count);
    try {
        // Any exception ends the wait here, such as a stop or a failure a follower raises from
        // Copied.
        messages_.WaitUntil([&](std::chrono::milliseconds most) { return FollowFor(followed, most); });
    } catch (...) {
        // The streams are the caller's again only once the transfer under way has ended.
        copier_.AskToEnd();
        // With StopWhileWaiting::Later, a further stop is held back until the transfer under way
        // has ended, since the streams cannot be returned before that.
        messages_.WaitUntil([this](std::chrono::milliseconds most) { return copier_.WaitPast(kAll, most).ended; },
                            MessagesWhenDue::StopWhileWaiting::Later);
        throw;
    }
    // This is reached only when the copy ended without an exception on this thread, so a read or
    // write failure from the copy thread surfaces here.
    copier_.RaiseFailure();
}

bool CopyRun::FollowFor(Followed& followed, std::chrono::milliseconds most) {
    const auto until = std::chrono::steady_clock::now() + most;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        const bool ahead = followed.behind.Ahead();
        // While the target is ahead of the device, the wait takes zero time, so the loop goes on
        // to wait on the write-back queue instead.
        const CopyThread::Progress progress = copier_.WaitPast(followed.moved, ahead ? std::chrono::milliseconds(0) : left);
        // With no progress, ended write-back calls are polled instead, and they may bring the
        // target back within the device's pace.
        if (progress.moved > followed.moved) Tell(followed, progress.moved);
        else queue_.Poll();
        // Whether to hold is checked again after Tell or Poll, since either of them can change
        // what Ahead reports.
        copier_.Hold(followed.behind.Ahead());
        if (progress.ended) return true;
        if (left.count() <= 0) return false;
        if (followed.behind.Ahead()) queue_.WaitAndPoll(left);
    }
}

void CopyRun::Tell(Followed& followed, std::int64_t moved) {
    // done_ adds up across copies. For example, if the first copy moved 100 bytes and the second
    // has now reached 30, done_ is 130.
    done_ += moved - followed.moved;
    followed.moved = moved;
    const CopyStep step{done_, followed.sourceStart + moved, followed.targetStart + moved};
    for (CopyFollower* follower : followers_) follower->Copied(step);
    followed.behind.Noted(step.targetPosition);
}

// With EachFile, the target's write-back also ends in a flush of that file.
void CopyRun::Complete(TFileStream& target) { BehindOf(target).Finish(flush_ == TargetFlush::EachFile); }

void CopyRun::Release(std::unique_ptr<TFileStream> target) {
    Complete(*target);
    // The entry exists because Complete has just created it through BehindOf.
    const auto writing = writing_.find(target.get());
    std::unique_ptr<WriteBehind> behind = std::move(writing->second);
    writing_.erase(writing);
    inFlight_.Add(std::move(target), std::move(behind));
}

// The targets not yet completed are finished first, then the released files and each write-back
// are waited for; only after that do the followers finish, so they see every byte on the device.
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
