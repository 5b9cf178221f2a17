// SPDX-License-Identifier: GPL-3.0-or-later
// 7-Zip takes a split's parts as the volumes of an archive: it reads every numbered part
// there is, so a split over an earlier, longer set must leave none of its parts behind.

#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/support/CliFixture.h"

namespace skarvel {
namespace {

using testing::PatternBytes;
using testing::ProgramResult;
using testing::RunProgram;
using testing::WriteFile;

// Debian's 7zip package installs 7zz; p7zip and some others 7z.
std::string SevenZip() {
    for (const char* path : {"/usr/bin/7zz", "/usr/bin/7z"}) {
        if (::access(path, X_OK) == 0) return path;
    }
    return {};
}

class CliSevenZipTest : public testing::CliFixture {};

TEST_F(CliSevenZipTest, SevenZipReadsThePartsOfASplitOverALongerEarlierSet) {
    const std::string sevenZip = SevenZip();
    if (sevenZip.empty()) GTEST_SKIP() << "7-Zip (the 7zip package) is not installed";
    const std::string content = PatternBytes(3000000);
    WriteFile(folder / "data.bin", content);
    ASSERT_EQ(RunProgram({sevenZip, "a", "-mx=0", "-bd", "arch.7z", "data.bin"}, folder.Path().string()).exitCode, 0);
    std::filesystem::remove(folder / "data.bin");

    ASSERT_EQ(Cli({"split", "arch.7z", "100000"}).exitCode, 0);  // 100000 KiB: one part
    ASSERT_EQ(Cli({"split", "-f", "arch.7z", "100K"}).exitCode, 0);   // thirty parts
    ASSERT_EQ(Cli({"split", "-f", "arch.7z", "1M"}).exitCode, 0);     // three over the thirty
    std::filesystem::remove(folder / "arch.7z");

    const ProgramResult extracted = RunProgram({sevenZip, "x", "-bd", "arch.001"}, folder.Path().string());
    EXPECT_EQ(extracted.exitCode, 0) << extracted.out << extracted.err;
    // Parts left behind would make 7-Zip warn of data after the archive's end, and still
    // exit 0.
    EXPECT_EQ(extracted.out.find("Warning"), std::string::npos) << extracted.out;
    EXPECT_EQ(testing::ReadFile(folder / "data.bin"), content);
}

}  // namespace
}  // namespace skarvel
