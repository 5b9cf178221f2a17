#include "split/SplitEngine.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "parts/PartNames.h"
#include "base/Errors.h"
#include "platform/FileStream.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/Recorders.h"
#include "tests/support/TempFolder.h"

namespace skarvel {
namespace {

using testing::CountingMessages;
using testing::Exists;
using testing::PatternBytes;
using testing::ReadFile;
using testing::RecordingProgress;
using testing::TempFolder;
using testing::WriteFile;

class SplitEngineTest : public ::testing::Test {
protected:
    // Splits folder/movie.avi holding `content` and returns the outcome.
    SplitOutcome SplitMovie(const std::string& content, std::int64_t partSize) {
        WriteFile(folder / "movie.avi", content);
        return Split(folder / "movie.avi", partSize, progress, messages);
    }

    // The names and contents of movie.001, movie.002, ... as long as they exist.
    std::vector<std::string> Parts() const {
        std::vector<std::string> parts;
        for (int k = 1;; ++k) {
            const std::string name = folder / ("movie." + PartNumberText(k));
            if (!Exists(name)) return parts;
            parts.push_back(ReadFile(name));
        }
    }

    TempFolder folder;
    RecordingProgress progress;
    CountingMessages messages;
};

TEST_F(SplitEngineTest, TwoAndAHalfPartsGiveTwoFullAndAHalfPart) {
    const std::string content = PatternBytes(25000000);
    EXPECT_EQ(SplitMovie(content, 10000000), SplitOutcome::Done);
    EXPECT_EQ(Parts(), (std::vector<std::string>{content.substr(0, 10000000),
                                                  content.substr(10000000, 10000000),
                                                  content.substr(20000000)}));
    EXPECT_EQ(progress.positions, (std::vector<int>{0, 40, 80, 100}));
    EXPECT_GE(messages.calls, 3);
}

TEST_F(SplitEngineTest, AnExactMultipleEndsWithAnEmptyPart) {
    const std::string content = PatternBytes(2 * 65536);
    SplitMovie(content, 65536);
    EXPECT_EQ(Parts(), (std::vector<std::string>{content.substr(0, 65536), content.substr(65536), ""}));
    EXPECT_EQ(progress.positions, (std::vector<int>{0, 50, 100, 100}));
}

TEST_F(SplitEngineTest, ASourceSmallerThanThePartIsCopiedWhole) {
    SplitMovie("abc", 655360);
    EXPECT_EQ(Parts(), (std::vector<std::string>{"abc"}));
    EXPECT_EQ(progress.positions, (std::vector<int>{0, 100}));
}

TEST_F(SplitEngineTest, AnEmptySourceWritesOneEmptyPartAndEndsAtAHundred) {
    EXPECT_EQ(SplitMovie("", 1024), SplitOutcome::Done);
    EXPECT_EQ(Parts(), (std::vector<std::string>{""}));
    EXPECT_EQ(progress.positions, (std::vector<int>{0, 100}));
}

// Split then concatenate must give the source back, around the copy buffer and the part size.
TEST_F(SplitEngineTest, RoundTripsAroundBufferAndPartSizes) {
    for (std::size_t size : {std::size_t{1}, std::size_t{61439}, std::size_t{61440}, std::size_t{61441},
                             std::size_t{3 * 61440}, std::size_t{100000}}) {
        for (std::int64_t partSize : {std::int64_t{1024}, std::int64_t{61440}, std::int64_t{100000}}) {
            SCOPED_TRACE(std::to_string(size) + " in parts of " + std::to_string(partSize));
            std::filesystem::remove_all(folder.Path());
            std::filesystem::create_directory(folder.Path());
            const std::string content = PatternBytes(size, static_cast<std::uint32_t>(size));
            SplitMovie(content, partSize);
            std::string joined;
            const std::vector<std::string> parts = Parts();
            for (const std::string& part : parts) joined += part;
            EXPECT_EQ(joined, content);
            EXPECT_EQ(parts.size(), size / partSize + 1);
        }
    }
}

TEST_F(SplitEngineTest, ExistingPartsAreOverwritten) {
    WriteFile(folder / "movie.001", "an old part that is longer than the new one");
    SplitMovie("new", 1024);
    EXPECT_EQ(ReadFile(folder / "movie.001"), "new");
}

TEST_F(SplitEngineTest, ASourceNamedLikeItsFirstPartIsLeftUnchanged) {
    const std::string content = PatternBytes(5000);
    WriteFile(folder / "name.001", content);
    try {
        Split(folder / "name.001", 1024, progress, messages);
        FAIL() << "no error";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(error.Message(), "Cannot create file \"" + (folder / "name.001") + "\". Файл уже используется");
    }
    EXPECT_EQ(ReadFile(folder / "name.001"), content);
}

TEST_F(SplitEngineTest, ALaterPartLinkedToTheSourceIsNeverTruncated) {
    const std::string content = PatternBytes(5000);
    WriteFile(folder / "movie.avi", content);
    std::filesystem::create_symlink(folder / "movie.avi", folder / "movie.003");
    EXPECT_THROW(Split(folder / "movie.avi", 1024, progress, messages), EFCreateError);
    EXPECT_EQ(ReadFile(folder / "movie.avi"), content);
    EXPECT_EQ(ReadFile(folder / "movie.002"), content.substr(1024, 1024));
}

TEST_F(SplitEngineTest, AMissingSourceIsAnOpenErrorAfterTheBarWentToZero) {
    EXPECT_THROW(Split(folder / "none.avi", 1024, progress, messages), EFOpenError);
    EXPECT_EQ(progress.positions, (std::vector<int>{0}));
    EXPECT_FALSE(Exists(folder / "none.001"));
}

TEST_F(SplitEngineTest, SizesThatCannotWorkAreRefusedBeforeAnythingIsWritten) {
    for (std::int64_t partSize : {std::int64_t{-1024}, std::int64_t{0}, std::int64_t{1}}) {
        SCOPED_TRACE(partSize);
        // 65535 bytes in parts of 1 byte would take 65536 parts: one more than the counter holds.
        EXPECT_EQ(SplitMovie(PatternBytes(65535), partSize), SplitOutcome::PartSizeInvalid);
        EXPECT_FALSE(Exists(folder / "movie.001"));
    }
}

TEST(SplitPartCount, CountsTheRestAsAPartAndStopsAtTheCounterLimit) {
    EXPECT_EQ(SplitPartCount(25000000, 10000000), 3);
    EXPECT_EQ(SplitPartCount(20000000, 10000000), 3);
    EXPECT_EQ(SplitPartCount(0, 10000000), 1);
    EXPECT_EQ(SplitPartCount(65534, 1), 65535);
    EXPECT_EQ(SplitPartCount(65535, 1), std::nullopt);
    EXPECT_EQ(SplitPartCount(std::int64_t{1} << 40, 1400000), std::nullopt);  // 785366 parts
    EXPECT_EQ(SplitPartCount(100, 0), std::nullopt);
    EXPECT_EQ(SplitPartCount(100, -1024), std::nullopt);
}

TEST_F(SplitEngineTest, AFullDiskStopsInThePartBeingWritten) {
    const std::string content = PatternBytes(250000);
    WriteFile(folder / "movie.avi", content);
    testing::FaultySystemCalls calls;
    calls.diskSpace = 100000 + 30000;  // the first part, and 30000 bytes of the second
    ScopedSystemCalls scope(calls);
    try {
        Split(folder / "movie.avi", 100000, progress, messages);
        FAIL() << "no error";
    } catch (const EWriteError& error) {
        EXPECT_STREQ(error.what(), "Stream write error");
    }
    EXPECT_EQ(ReadFile(folder / "movie.001"), content.substr(0, 100000));
    EXPECT_EQ(ReadFile(folder / "movie.002"), content.substr(100000, 30000));
    EXPECT_FALSE(Exists(folder / "movie.003"));
    EXPECT_EQ(progress.positions, (std::vector<int>{0, 40}));
}

TEST_F(SplitEngineTest, ARefusedCreateKeepsTheEarlierParts) {
    const std::string content = PatternBytes(3000);
    WriteFile(folder / "movie.avi", content);
    testing::FaultySystemCalls calls;
    calls.failCreateNumber = 2;
    ScopedSystemCalls scope(calls);
    EXPECT_THROW(Split(folder / "movie.avi", 1024, progress, messages), EFCreateError);
    EXPECT_EQ(ReadFile(folder / "movie.001"), content.substr(0, 1024));
    EXPECT_FALSE(Exists(folder / "movie.002"));
    // The source was released: it can be created anew.
    EXPECT_NO_THROW(TFileStream::Create(folder / "movie.avi").Close());
}

}  // namespace
}  // namespace skarvel
