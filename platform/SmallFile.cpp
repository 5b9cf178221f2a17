// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SmallFile.h"

#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>

#include "base/Errors.h"
#include "text/PathComponents.h"
#include "platform/FileStream.h"
#include "platform/Paths.h"
#include "platform/PathCalls.h"
#include "platform/SystemCalls.h"
#include "platform/SystemError.h"

namespace skarvel {
namespace {

// Tries before giving up on a folder where every name tried is taken.
constexpr int kTemporaryNameTries = 100;

// Hidden beside the file and short, whatever the length of the file's own name.
std::string TemporaryNameIn(const std::string& folder) {
    // The folder is put before the name as it stands, so it ends in a separator or is empty. The
    // name is ".skarvel-", then ten characters drawn from these 36, then ".tmp".
    static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string name = folder + ".skarvel-";
    for (int i = 0; i < 10; ++i) name += kLetters[random() % kLetters.size()];
    return name + ".tmp";
}

TFileStream CreateTemporaryIn(const std::string& folder, const std::string& path) {
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        // An empty result means this name could not be created new, so another is drawn. After 100
        // such tries the user's path gets the EEXIST text.
        if (std::optional<TFileStream> file = TFileStream::CreateNew(TemporaryNameIn(folder))) return std::move(*file);
    }
    throw EFCreateError(AbsolutePath(path), SystemErrorText(EEXIST));
}

}  // namespace

std::string ReadSmallFile(const std::string& path, std::size_t limit) {
    TFileStream file = TFileStream::OpenForReading(path);
    // The size is checked before any buffer is made, so with a limit of 4096 a 5000-byte file
    // raises EFBIG and allocates nothing.
    if (file.Size() > static_cast<std::int64_t>(limit)) throw EReadError(file.Name(), SystemErrorText(EFBIG));
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    // Cut to what was actually read, for a file that shrank after its size was taken.
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    file.Close();
    return bytes;
}

TFileStream CreateTemporaryFor(const std::string& path) {
    // The temporary name is ours alone: what fails there fails for the name the user knows.
    try {
        return CreateTemporaryIn(FolderComponent(path), path);
    } catch (const EFCreateError& error) {
        // The reason is kept, but the message names the path the user gave, not the temporary
        // name.
        throw EFCreateError(AbsolutePath(path), error.Reason());
    }
}

void PutInPlace(TFileStream& file, const std::string& path, MessagesWhenDue* messages) {
    try {
        // The data reaches the device before the rename, so the final name never stands for data
        // that a crash could lose.
        file.FlushToDevice(messages);
    } catch (const EWriteError& error) {
        throw EWriteError(AbsolutePath(path), error.Reason());
    }
    file.RenameTo(path);
}

TFileStream WriteFileInPlace(const std::string& path, std::string_view content, MessagesWhenDue* messages) {
    TFileStream file = CreateTemporaryFor(path);
    const std::string temporary = file.Path();
    try {
        try {
            file.WriteBuffer(content.data(), content.size());
        } catch (const EWriteError& error) {
            throw EWriteError(AbsolutePath(path), error.Reason());
        }
        PutInPlace(file, path, messages);
    } catch (...) {
        file.Close();
        UnlinkPath(temporary);
        throw;
    }
    // Only after a successful rename is the folder synced, which makes the new entry itself
    // durable.
    SyncFolder(FolderComponent(path), messages);
    return file;
}

void RemoveFileName(const std::string& path) {
    // ENOENT means the name is already gone, which is what was wanted.
    if (UnlinkPath(path) != 0 && errno != ENOENT) {
        throw EFCreateError(AbsolutePath(path), SystemErrorText(errno));
    }
}

}  // namespace skarvel
