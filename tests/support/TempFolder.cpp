// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TempFolder.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace skarvel::testing {

TempFolder::TempFolder() {
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder, open only to its
    // owner; string::data is writable since C++17.
    std::string pattern = (std::filesystem::temp_directory_path() / "skarvel-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Gives the owner full rights on the folder itself first, so a folder a test made read-only
    // can still be emptied; errors are ignored because a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::operator/(std::string_view name) const { return (path_ / name).string(); }

ScopedCurrentDirectory::ScopedCurrentDirectory(const std::filesystem::path& folder)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
}

ScopedCurrentDirectory::~ScopedCurrentDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

std::string PatternBytes(std::size_t count, std::uint32_t seed) {
    std::string bytes(count, '\0');
    // Unsigned arithmetic wraps modulo 2^32, and the same count and seed always give the same
    // bytes.
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of this kind of generator repeat in short
        // cycles.
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

void WriteFile(const std::string& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteSparseFile(const std::string& path, std::uintmax_t size) {
    WriteFile(path, "");
    // Extending the empty file leaves a hole, so no data is written whatever the size.
    std::filesystem::resize_file(path, size);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Exists(const std::string& path) {
    std::error_code ignored;
    // symlink_status does not follow links, so a dangling link counts as existing; a status that
    // cannot be read counts as absent.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

}  // namespace skarvel::testing
