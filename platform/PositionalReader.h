// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file read at given offsets without moving the position that its other reads and copies
// use, so that one thread can sum a file while another copies it. In a header of its own so
// that the file stream can offer it without knowing who sums.

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Errors.h"

namespace skarvel {

class PositionalReader {
public:
    virtual ~PositionalReader() = default;
    // Reads up to `count` bytes at `offset`; fewer only at the end of the file. Raises on an
    // error. Called from another thread than the file's owner.
    virtual std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) = 0;
    // The file as error texts name it.
    virtual std::string Name() const = 0;
};

// Reads `count` bytes at `offset`, all of them: a file that ends before raises the read error
// of a file that ended early.
inline std::size_t ReadExactlyAt(PositionalReader& file, std::int64_t offset, void* buffer, std::size_t count) {
    const std::size_t got = file.ReadAt(offset, buffer, count);
    if (got < count) throw EReadError::EndedEarly(file.Name());
    return got;
}

}  // namespace skarvel
