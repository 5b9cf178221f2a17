// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SmallFile.h"

#include <unistd.h>

#include <cerrno>

#include "base/Errors.h"
#include "parts/PathComponents.h"
#include "platform/FileStream.h"
#include "platform/Paths.h"
#include "platform/SystemCalls.h"
#include "platform/SystemError.h"

namespace skarvel {
namespace {

// Hidden beside the file, and of this process alone.
std::string TemporaryNameFor(const std::string& path) {
    return FolderComponent(path) + "." + FileNameComponent(path) + "." + std::to_string(::getpid()) + ".tmp";
}

}  // namespace

std::string ReadSmallFile(const std::string& path, std::size_t limit) {
    TFileStream file = TFileStream::OpenForReading(path);
    if (file.Size() > static_cast<std::int64_t>(limit)) throw EReadError(file.Name(), SystemErrorText(EFBIG));
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    file.Close();
    return bytes;
}

void WriteFileInPlace(const std::string& path, std::string_view content) {
    const std::string temporary = TemporaryNameFor(path);
    try {
        TFileStream file = TFileStream::Create(temporary);
        file.WriteBuffer(content.data(), content.size());
        file.Close();
        if (Sys().Rename(temporary.c_str(), path.c_str()) != 0) {
            throw EFCreateError(AbsolutePath(path), SystemErrorText(errno));
        }
    } catch (...) {
        Sys().Unlink(temporary.c_str());
        throw;
    }
}

void RemoveFileName(const std::string& path) {
    if (Sys().Unlink(path.c_str()) != 0 && errno != ENOENT) {
        throw EFCreateError(AbsolutePath(path), SystemErrorText(errno));
    }
}

}  // namespace skarvel
