#include "split/SplitEngine.h"

#include <cmath>

#include "parts/PartNames.h"
#include "platform/FileStream.h"
#include "platform/StreamCopy.h"

namespace skarvel {
namespace {

// The percentage read so far, to the nearest integer with ties to even; an empty source has
// been read whole.
int PercentRead(std::int64_t position, std::int64_t size) {
    if (size == 0) return 100;
    const long double percent = static_cast<long double>(position) / size * 100;
    return static_cast<int>(std::nearbyint(percent));
}

}  // namespace

std::optional<std::int64_t> SplitPartCount(std::int64_t sourceSize, std::int64_t partSize) {
    if (partSize <= 0 || sourceSize < 0) return std::nullopt;
    const std::int64_t count = sourceSize / partSize + 1;
    if (count > kMostParts) return std::nullopt;
    return count;
}

SplitOutcome Split(const std::string& sourcePath, std::int64_t partSize, ProgressIndicator& progress,
                   MessageProcessor& messages) {
    progress.SetPosition(0);
    TFileStream source = TFileStream::OpenForReading(sourcePath);
    const std::int64_t sourceSize = source.Size();
    const std::optional<std::int64_t> partCount = SplitPartCount(sourceSize, partSize);
    if (!partCount) return SplitOutcome::PartSizeInvalid;

    const CopyPacing pacing{&messages};
    for (std::int64_t k = 1; k <= *partCount; ++k) {
        TFileStream part = TFileStream::Create(PartName(sourcePath, k));
        const std::int64_t rest = sourceSize - source.Position();
        if (rest < partSize) partSize = rest;
        CopyStream(source, part, partSize, pacing);
        progress.SetPosition(PercentRead(source.Position(), sourceSize));
        messages.ProcessMessages();
        part.Close();
    }
    source.Close();
    return SplitOutcome::Done;
}

}  // namespace skarvel
