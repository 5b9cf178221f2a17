#pragma once

#include <string>

#include "platform/FileStream.h"
#include "platform/StreamCopy.h"

namespace skarvel {

// Opens the part, appends its whole content to the joined file and releases it, also when
// the copy fails.
void AppendWholePart(const std::string& partPath, TFileStream& joined, const CopyPacing& pacing);

}  // namespace skarvel
