// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Things that lie where a set's manifest would be but cannot be one, with the reason the
// program gives for each: one table for the window, the command line and verify.

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace skarvel::testing {

struct UnusableManifest {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* reason;
};

inline void PrintTo(const UnusableManifest& manifest, std::ostream* out) { *out << manifest.name; }

inline std::vector<UnusableManifest> UnusableManifests() {
    return {
        {"Empty", [](const std::string& path) { WriteFile(path, ""); }, "файл пуст"},
        {"Garbled", [](const std::string& path) { WriteFile(path, "garbage"); }, "неверное содержимое"},
        {"AKeyTwice",
         [](const std::string& path) { WriteFile(path, "filename=a.bin\r\nsize=6\r\nsize=6\r\ncrc32=A2F87C27\r\n"); },
         "неверное содержимое"},
        {"LargerThan64KiB", [](const std::string& path) { WriteSparseFile(path, 64 * 1024 + 1); }, "File too large"},
        {"Fifo", [](const std::string& path) { ::mkfifo(path.c_str(), 0644); }, "Not a regular file"},
        {"Folder", [](const std::string& path) { std::filesystem::create_directory(path); }, "Is a directory"},
        // Reading it would never end: it must not be opened at all.
        {"LinkToADevice", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
         "Not a regular file"},
        {"DanglingLink", [](const std::string& path) { std::filesystem::create_symlink("nowhere", path); },
         "No such file or directory"},
    };
}

}  // namespace skarvel::testing
