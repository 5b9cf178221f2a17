// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole small files, such as a part set's manifest: read at once, written whole under a
// temporary name, put on the device and then renamed into place, removed by name. No reader
// finds half of one, nor does a crash of the system leave the new name short or empty.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/FileStream.h"

namespace skarvel {

// The file's bytes. Raises the open error, a read error, and for a file of more than `limit`
// bytes the read error "File too large".
std::string ReadSmallFile(const std::string& path, std::size_t limit);

// Writes the content under a temporary name in the file's folder, puts it on the device and
// renames it into place, replacing what had that name (a link is replaced, not followed),
// and makes the rename durable. The temporary name is short and new: a name someone else
// put there (a link, a FIFO) is never opened, and only a name this call created is ever
// removed. Raises the create or write error; nothing of a write that failed is left behind.
// Gives the file, still open for writing, under its new name.
// With `messages`, the waits for the device are on a thread of their own and the messages pass.
TFileStream WriteFileInPlace(const std::string& path, std::string_view content, MessagesWhenDue* messages = nullptr);

// The same for a file too large to be held whole, in two steps: a new file under a short
// temporary name in the folder of `path`, created as above (never a name someone else put
// there); then, once it is written, its data put on the device and the file renamed to
// `path`. The caller makes the renames durable (SyncFolder), once for all the files it put
// in that folder, and removes the temporary name of a file it gives up. Both raise the
// create or write error of `path`.
TFileStream CreateTemporaryFor(const std::string& path);
void PutInPlace(TFileStream& file, const std::string& path, MessagesWhenDue* messages = nullptr);

// Removes the name (a link itself, not what it leads to); a name that is not there is no
// error. Raises the create error, since the name cannot be made anew either.
void RemoveFileName(const std::string& path);

}  // namespace skarvel
