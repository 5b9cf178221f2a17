/*
 * Appends one part file's whole content to the open joined stream, with the caller's pacing.
 */
#include "join/AppendPart.h"

namespace skarvel {

void AppendWholePart(const std::string& partPath, TFileStream& joined, const CopyPacing& pacing) {
    TFileStream part = TFileStream::OpenForReading(partPath);
    CopyStream(part, joined, part.Size(), pacing);
}

}  // namespace skarvel
