// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzz target's seed files, read as CI reads every file: what each gives, with no crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "par2/SetReader.h"
#include "tests/par2/SetFiles.h"
#include "tests/support/TempFolder.h"

namespace skarvel::testing {
namespace {

using Status = par2::SetReading::Status;

// Every file in the folder is read. Only the six named here are checked against a status.
TEST(Par2Corpus, EveryFileReadsAsExpected) {
    const std::map<std::string, Status> expected = {
        {"index.par2", Status::Complete},          {"volume.par2", Status::Complete},
        {"truncated.par2", Status::Incomplete},    {"garbage-between.par2", Status::Complete},
        {"huge-count.par2", Status::Unusable},     {"bad-lengths.par2", Status::NoMainPacket},
    };
    std::size_t seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SKARVEL_PAR2_CORPUS)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const std::string bytes = ReadFile(entry.path().string());
        // The reader views bytes in place; `bytes` outlives the read within this iteration.
        MemoryReader file({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        par2::SetReader reader;
        reader.Read(0, file);
        const par2::SetReading reading = reader.Result();
        const auto it = expected.find(name);
        // Checking is skipped only after the read, so unexpected files still must not crash.
        if (it == expected.end()) continue;  // a file the fuzzer found: that it reads is enough
        ++seen;
        // On a mismatch, the reader's problem text is printed.
        EXPECT_EQ(reading.status, it->second) << reading.problem;
        // Both Complete files describe two files with 64-byte slices. Only volume.par2 carries
        // recovery slices, three of them.
        if (reading.status == Status::Complete) {
            ASSERT_EQ(reading.set.files.size(), 2u);
            EXPECT_EQ(reading.set.sliceSize, 64u);
            EXPECT_EQ(reading.recovery.size(), name == "volume.par2" ? 3u : 0u);
        }
    }
    // This fails if any named file is missing from the corpus folder.
    EXPECT_EQ(seen, expected.size());
}

}  // namespace
}  // namespace skarvel::testing
