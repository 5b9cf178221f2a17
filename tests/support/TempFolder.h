// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace skarvel::testing {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The path of a name inside the folder, as a string.
    std::string operator/(std::string_view name) const;

private:
    std::filesystem::path path_;
};

// Makes `folder` the current directory while it lives.
class ScopedCurrentDirectory {
public:
    explicit ScopedCurrentDirectory(const std::filesystem::path& folder);
    ~ScopedCurrentDirectory();
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

private:
    std::filesystem::path previous_;
};

// Bytes that differ from position to position, so a misplaced byte shows.
std::string PatternBytes(std::size_t count, std::uint32_t seed = 1);
void WriteFile(const std::string& path, std::string_view content);
// A file of that size that holds no data blocks: for a file whose bytes nobody reads back.
void WriteSparseFile(const std::string& path, std::uintmax_t size);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);

}  // namespace skarvel::testing
