// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/JoinedFile.h"

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/Recorders.h"
#include "tests/support/TempFolder.h"

namespace skarvel {
namespace {

using testing::CountingMessages;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// A close is where a file system may report the last bytes lost: the join must not end as
// though the file were whole, summed or not.
TEST(JoinedFile, AFailedCloseIsTheWriteErrorOfTheJoinedFile) {
    // Both settings of the summed flag go through the same failing close, so neither the plain
    // path nor the summing path may let the error pass.
    for (const bool summed : {false, true}) {
        SCOPED_TRACE(summed ? "summed" : "not summed");
        TempFolder folder;
        WriteFile(folder / "a.001", "0123456789");
        CountingMessages messages;
        testing::FaultySystemCalls calls;
        // The part was written before the scope took effect, so the first file created under these
        // calls is the joined file, and the error must name a.avi.
        calls.failCloseOfCreateNumber = 1;
        ScopedSystemCalls scope(calls);
        JoinedFile joined(folder / "a.avi", messages, summed);
        joined.Append(folder / "a.001");
        try {
            joined.Close();
            // Reaching this line means Close returned normally, which is what the test forbids.
            FAIL() << "no error";
        } catch (const EWriteError& error) {
            EXPECT_EQ(error.Message(), "Stream write error: \"" + (folder / "a.avi") + "\". Input/output error");
        }
    }
}

TEST(JoinedFile, TheSumIsOfEveryByteAppended) {
    TempFolder folder;
    WriteFile(folder / "a.001", "0123456789");
    WriteFile(folder / "a.002", "abcdefghij");
    CountingMessages messages;
    JoinedFile joined(folder / "a.avi", messages, true);
    joined.Append(folder / "a.001");
    joined.Append(folder / "a.002");
    const std::optional<JoinedFile::Sum> sum = joined.Close();
    ASSERT_TRUE(sum.has_value());
    EXPECT_EQ(sum->size, 20);
    // The size is 20 because two 10-byte parts were appended; the expected digest is of both parts
    // in the order they were appended.
    EXPECT_EQ(sum->digest, Crc32Digest(0x638C0D29u));  // of "0123456789abcdefghij"
    EXPECT_EQ(ReadFile(folder / "a.avi"), "0123456789abcdefghij");
}

}  // namespace
}  // namespace skarvel
