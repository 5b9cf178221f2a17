// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sets of parts as other tools name them, for the tests that join them in each front end.
// coreutils' split cuts them where it is the tool; 7-Zip's volumes are the archive cut in
// byte ranges, named as 7-Zip names them, so split stands in for it too.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/BitwiseCrc32.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace skarvel::testing {

inline constexpr std::size_t kToolSetSize = 25000;
inline constexpr const char* kToolPartSize = "10000";

inline std::string HexCrc(std::uint32_t crc) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", crc);
    return text;
}

// `source` holding the content, cut by coreutils with these arguments before the source and
// the prefix, then removed: the receiver has only the parts.
inline void CutWithCoreutils(const std::string& folder, const std::string& source, const std::string& content,
                             std::vector<std::string> arguments, const std::string& prefix) {
    WriteFile(folder + "/" + source, content);
    std::vector<std::string> argv{"split", "-b", kToolPartSize, "-a", "3"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    argv.insert(argv.end(), {source, prefix});
    const ProgramResult result = RunProgram(argv, folder);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::filesystem::remove(folder + "/" + source);
}

struct ToolSet {
    const char* name;
    void (*make)(const std::string& folder, const std::string& content);
    const char* picked;  // the part the user picks
    const char* joined;  // the joined file's name
    // The picked part has one below it: the window's answer to the question, the command
    // line's arguments before the part, its exit code, and where in the content each join
    // starts (nothing: the command line writes nothing).
    std::optional<bool> windowStartsBelow;
    std::vector<std::string> cliOptions;
    int cliExitCode;
    std::optional<std::size_t> cliFrom;
    std::size_t windowFrom;
};

inline void PrintTo(const ToolSet& set, std::ostream* out) { *out << set.name; }

inline const std::vector<ToolSet>& ToolSets() {
    static const std::vector<ToolSet> sets = {
        {"SevenZipVolumes",
         [](const std::string& folder, const std::string& content) {
             CutWithCoreutils(folder, "arch.7z", content, {"-d", "--numeric-suffixes=1"}, "arch.7z.");
         },
         "arch.7z.001", "arch.7z", std::nullopt, {}, 0, 0, 0},
        {"CoreutilsFromZero",
         [](const std::string& folder, const std::string& content) {
             CutWithCoreutils(folder, "data.tar", content, {"-d"}, "data.tar.");
         },
         "data.tar.000", "data.tar", std::nullopt, {}, 0, 0, 0},
        {"CoreutilsFromOneWithAnExtension",
         [](const std::string& folder, const std::string& content) {
             CutWithCoreutils(folder, "Запись.wav", content, {"--numeric-suffixes=1"}, "Запись.wav.");
         },
         "Запись.wav.001", "Запись.wav", std::nullopt, {}, 0, 0, 0},
        {"KrusaderManifestInLf",
         [](const std::string& folder, const std::string& content) {
             CutWithCoreutils(folder, "song.flac", content, {"--numeric-suffixes=1"}, "song.flac.");
             WriteFile(folder + "/song.flac.crc", "filename=song.flac\nsize=" + std::to_string(content.size()) +
                                                       "\ncrc32=" + HexCrc(BitwiseCrc32(content)) + "\n");
         },
         "song.flac.001", "song.flac", std::nullopt, {}, 0, 0, 0},
        {"TotalCommanderManifestInWindows1251",
         [](const std::string& folder, const std::string& content) {
             CutWithCoreutils(folder, "Песня.mp3", content, {"--numeric-suffixes=1"}, "Песня.");
             // "Песня.mp3" in Windows-1251, as Total Commander on a Russian system writes it.
             WriteFile(folder + "/Песня.crc", "filename=\xCF\xE5\xF1\xED\xFF.mp3\r\nsize=" +
                                                  std::to_string(content.size()) + "\r\ncrc32=" +
                                                  HexCrc(BitwiseCrc32(content)) + "\r\n");
         },
         "Песня.001", "Песня.mp3", std::nullopt, {}, 0, 0, 0},
        {"PickedMiddlePartWithoutManifest",
         [](const std::string& folder, const std::string& content) {
             CutWithCoreutils(folder, "rec.wav", content, {"--numeric-suffixes=1"}, "rec.");
         },
         "rec.002", "rec.avi", false, {"-f"}, 0, 10000, 10000},
        {"PickedMiddlePartWithManifest",
         [](const std::string& folder, const std::string& content) {
             CutWithCoreutils(folder, "rec.wav", content, {"--numeric-suffixes=1"}, "rec.");
             WriteFile(folder + "/rec.crc", "filename=rec.wav\r\nsize=" + std::to_string(content.size()) +
                                                "\r\ncrc32=" + HexCrc(BitwiseCrc32(content)) + "\r\n");
         },
         "rec.002", "rec.wav", true, {}, 1, std::nullopt, 0},
    };
    return sets;
}

}  // namespace skarvel::testing
