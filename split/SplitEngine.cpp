#include "split/SplitEngine.h"

#include <cmath>
#include <set>
#include <vector>

#include "base/Errors.h"
#include "parts/PartNames.h"
#include "platform/FileSizeQuery.h"
#include "platform/FileStream.h"
#include "platform/StreamCopy.h"
#include "platform/SystemCalls.h"

namespace skarvel {
namespace {

// The percentage read so far, to the nearest integer with ties to even; an empty source has
// been read whole.
int PercentRead(std::int64_t position, std::int64_t size) {
    if (size == 0) return 100;
    const long double percent = static_cast<long double>(position) / size * 100;
    return static_cast<int>(std::nearbyint(percent));
}

// Whether a part of this split would write over something. A part name that is the source
// itself is no part to replace: creating it is refused.
bool AnyPartExists(const TFileStream& source, std::int64_t partCount) {
    for (std::int64_t k = 1; k <= partCount; ++k) {
        const std::string part = PartName(source.Path(), k);
        if (FindFirstEntry(part) && IdentityOf(part) != source.Identity()) return true;
    }
    return false;
}

// The parts one split writes: each is refused when it is a file this run wrote already (two
// part names that lead to one file), and all of them go again when the user stops the run.
class PartsOfThisRun {
public:
    TFileStream Create(const std::string& path) {
        TFileStream part = TFileStream::Create(path, written_);
        paths_.push_back(path);
        written_.insert(part.Identity());
        return part;
    }

    void RemoveAll() noexcept {
        for (const std::string& path : paths_) Sys().Unlink(path.c_str());
    }

private:
    std::vector<std::string> paths_;
    std::set<FileIdentity> written_;
};

void WriteParts(TFileStream& source, std::int64_t partCount, std::int64_t partSize, SplitFrontEnd& frontEnd,
                PartsOfThisRun& parts) {
    const std::int64_t sourceSize = source.Size();
    const CopyPacing pacing{&frontEnd.messages};
    for (std::int64_t k = 1; k <= partCount; ++k) {
        TFileStream part = parts.Create(PartName(source.Path(), k));
        const std::int64_t rest = sourceSize - source.Position();
        if (rest < partSize) partSize = rest;
        CopyStream(source, part, partSize, pacing);
        frontEnd.progress.SetPosition(PercentRead(source.Position(), sourceSize));
        LetMessagesThrough(frontEnd.messages);
        part.Close();
    }
}

}  // namespace

std::optional<std::int64_t> SplitPartCount(std::int64_t sourceSize, std::int64_t partSize) {
    if (partSize <= 0 || sourceSize < 0) return std::nullopt;
    const std::int64_t count = sourceSize / partSize + 1;
    if (count > kMostParts) return std::nullopt;
    return count;
}

SplitOutcome Split(const std::string& sourcePath, std::int64_t partSize, SplitFrontEnd& frontEnd) {
    frontEnd.progress.SetPosition(0);
    TFileStream source = TFileStream::OpenForReading(sourcePath);
    const std::optional<std::int64_t> partCount = SplitPartCount(source.Size(), partSize);
    if (!partCount) return SplitOutcome::PartSizeInvalid;
    if (AnyPartExists(source, *partCount) &&
        !frontEnd.replaceParts.Confirm(PartsExistQuestion(sourcePath))) {
        return SplitOutcome::Declined;
    }

    PartsOfThisRun parts;
    try {
        WriteParts(source, *partCount, partSize, frontEnd, parts);
    } catch (const OperationStopped&) {
        parts.RemoveAll();
        return SplitOutcome::Stopped;
    }
    source.Close();
    return SplitOutcome::Done;
}

}  // namespace skarvel
