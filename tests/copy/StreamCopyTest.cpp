// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/StreamCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "base/Errors.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/Recorders.h"
#include "tests/support/TempFolder.h"

namespace skarvel {
namespace {

using testing::FaultySystemCalls;
using testing::PatternBytes;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// Each way turns down a different set of in-kernel calls in the seam, so every test below can be
// run once per path the copy may take.
enum class Way { Kernel, SendFileOnly, BufferOnly };

// Kernel turns down nothing, SendFileOnly turns down copy_file_range only, and BufferOnly turns
// down both, so each later way is reached only once the earlier ones are declined.
std::unique_ptr<FaultySystemCalls> CallsFor(Way way) {
    auto calls = std::make_unique<FaultySystemCalls>();
    calls->declineCopyFileRange = way != Way::Kernel;
    calls->declineSendFile = way == Way::BufferOnly;
    return calls;
}

// These names appear in the generated test names and in SCOPED_TRACE output; the final empty
// return is reached only for a value outside the three enumerators.
std::string NameOf(Way way) {
    switch (way) {
        case Way::Kernel: return "Kernel";
        case Way::SendFileOnly: return "SendFileOnly";
        case Way::BufferOnly: return "BufferOnly";
    }
    return "";
}

// gtest picks up this overload to print a Way by name in failure messages instead of as raw bytes.
void PrintTo(Way way, std::ostream* out) { *out << NameOf(way); }

// The parameters are the way to copy and the number of bytes to copy.
class CopyRoundTrip : public ::testing::TestWithParam<std::tuple<Way, std::size_t>> {};

// Copies from an offset of the source to the end of what the target already holds, so
// that both positions have to be kept right.
TEST_P(CopyRoundTrip, CopiesExactlyTheBytesAsked) {
    const auto [way, size] = GetParam();
    TempFolder folder;
    // The source holds 10 bytes more than are copied: 7 are skipped before the copy and 3 are left
    // after it, so the copy has to stop at the count and not at the end of the file.
    const std::string content = PatternBytes(size + 10);
    WriteFile(folder / "source", content);
    auto calls = CallsFor(way);
    ScopedSystemCalls scope(*calls);

    TFileStream source = TFileStream::OpenForReading(folder / "source");
    TFileStream target = TFileStream::Create(folder / "target");
    // Four bytes already in the target mean the copy starts at position 4 and not at 0.
    target.WriteBuffer("head", 4);
    char skipped[7];
    ASSERT_EQ(source.Read(skipped, sizeof skipped), sizeof skipped);
    CopyStream(source, target, static_cast<std::int64_t>(size));
    // With size 3 * kCopyBufferSize + 7, for example, the source must end up at 3 *
    // kCopyBufferSize + 14, neither short of that nor at the file's end.
    EXPECT_EQ(source.Position(), static_cast<std::int64_t>(7 + size));
    EXPECT_EQ(target.Position(), static_cast<std::int64_t>(4 + size));
    // Writing after the copy shows that the target's own position follows what the copy wrote, so
    // "tail" lands right behind the copied bytes.
    target.WriteBuffer("tail", 4);
    target.Close();
    EXPECT_EQ(ReadFile(folder / "target"), "head" + content.substr(7, size) + "tail");
}

// The sizes sit at and around one buffer, several buffers plus a remainder, and a little over 3
// MiB, each crossed with all three ways.
INSTANTIATE_TEST_SUITE_P(
    AroundTheBuffer, CopyRoundTrip,
    ::testing::Combine(::testing::Values(Way::Kernel, Way::SendFileOnly, Way::BufferOnly),
                       ::testing::Values(0, 1, kCopyBufferSize - 1, kCopyBufferSize,
                                         kCopyBufferSize + 1, 3 * kCopyBufferSize + 7,
                                         (std::size_t{3} << 20) + 5)),
    [](const auto& info) {
        // This gives names such as "BufferOnly_0" or "Kernel_5".
        return NameOf(std::get<0>(info.param)) + "_" + std::to_string(std::get<1>(info.param));
    });

TEST(StreamCopy, NoReadOrWriteThroughOurBufferExceedsIt) {
    TempFolder folder;
    // Ten full buffers and a short remainder of 123 bytes mean the last read asks for less, so the
    // largest size seen must be exactly one buffer.
    WriteFile(folder / "source", PatternBytes(10 * kCopyBufferSize + 123));
    testing::BufferOnlySystemCalls calls;
    ScopedSystemCalls scope(calls);
    TFileStream source = TFileStream::OpenForReading(folder / "source");
    TFileStream target = TFileStream::Create(folder / "target");
    CopyStream(source, target, source.Size());

    // max_element on an empty vector returns end(), and dereferencing that is undefined, so
    // emptiness is checked first.
    ASSERT_FALSE(calls.readSizes.empty());
    EXPECT_EQ(*std::max_element(calls.readSizes.begin(), calls.readSizes.end()), kCopyBufferSize);
    EXPECT_EQ(*std::max_element(calls.writeSizes.begin(), calls.writeSizes.end()), kCopyBufferSize);
}

// Nothing is declined here, so both in-kernel calls are open to the copy.
TEST(StreamCopy, TheKernelCopiesWithoutOurBufferWhereItCan) {
    TempFolder folder;
    WriteFile(folder / "source", PatternBytes(5 * kCopyBufferSize));
    FaultySystemCalls calls;
    ScopedSystemCalls scope(calls);
    TFileStream source = TFileStream::OpenForReading(folder / "source");
    TFileStream target = TFileStream::Create(folder / "target");
    CopyStream(source, target, source.Size());
    target.Close();
    EXPECT_EQ(ReadFile(folder / "target"), ReadFile(folder / "source"));
    // At least one in-kernel call must have moved the data.
    EXPECT_GE(calls.copyFileRangeCalls + calls.sendFileCalls, 1);
    // Every file system here takes copy_file_range or sendfile between regular files.
    EXPECT_TRUE(calls.readSizes.empty());
    // No write went through the buffer either.
    EXPECT_TRUE(calls.writeSizes.empty());
}

TEST(StreamCopy, NoInKernelTransferAsksForMoreThanAFewMebibytes) {
    TempFolder folder;
    // Forty MiB against a cap of 8 MiB per call means at least five in-kernel calls.
    testing::WriteSparseFile(folder / "source", std::uintmax_t{40} << 20);  // only the sizes asked for count
    FaultySystemCalls calls;
    ScopedSystemCalls scope(calls);
    TFileStream source = TFileStream::OpenForReading(folder / "source");
    TFileStream target = TFileStream::Create(folder / "target");
    CopyStream(source, target, source.Size());
    // As above, the vector is checked for emptiness before max_element is dereferenced.
    ASSERT_FALSE(calls.kernelCopySizes.empty());
    EXPECT_LE(*std::max_element(calls.kernelCopySizes.begin(), calls.kernelCopySizes.end()), std::size_t{8} << 20);
}

// The kernel's own failure does not say which side failed; the buffer's read or write does.
TEST(StreamCopy, AnInKernelFailureIsNamedByTheSideThatFails) {
    TempFolder folder;
    WriteFile(folder / "source", PatternBytes(100000));
    struct Case {
        int kernelError;
        bool readFails;
        std::string text;
    };
    const std::string readError = "Stream read error: \"" + (folder / "source") + "\". Input/output error";
    const std::string writeError = "Stream write error: \"" + (folder / "target") + "\". No space left on device";
    // Case by case: an in-kernel EIO followed by a failing first read must come out as the
    // source's read error; ENOSPC with reads left alone must come out as the target's write error;
    // an in-kernel EIO with reads that work goes on through the buffer and raises nothing, so the
    // text stays empty.
    for (const Case& c : {Case{EIO, true, readError}, Case{ENOSPC, false, writeError}, Case{EIO, false, ""}}) {
        SCOPED_TRACE(c.text);
        FaultySystemCalls calls;
        calls.kernelCopyError = c.kernelError;
        if (c.readFails) calls.failReadNumber = 1;
        ScopedSystemCalls scope(calls);
        TFileStream source = TFileStream::OpenForReading(folder / "source");
        TFileStream target = TFileStream::Create(folder / "target");
        // The text stays empty when the copy raises nothing, which is what the third case expects.
        std::string text;
        try {
            CopyStream(source, target, source.Size());
        } catch (const Exception& error) {
            text = error.what();
        }
        EXPECT_EQ(text, c.text);
    }
    EXPECT_EQ(ReadFile(folder / "target"), ReadFile(folder / "source"));  // the last case went through the buffer
}

// Each fault below is checked once per way, so every path must report it the same way.
class CopyFault : public ::testing::TestWithParam<Way> {};

TEST_P(CopyFault, ASourceThatEndsEarlyIsAReadError) {
    TempFolder folder;
    const std::string content = PatternBytes(100000);
    WriteFile(folder / "source", content);
    auto calls = CallsFor(GetParam());
    ScopedSystemCalls scope(*calls);
    TFileStream source = TFileStream::OpenForReading(folder / "source");
    TFileStream target = TFileStream::Create(folder / "target");
    try {
        // One byte more is asked for than the 100000 that exist, so the copy must end in a read
        // error, while the bytes that did exist are still in the target.
        CopyStream(source, target, 100001);
        FAIL() << "no error";
    } catch (const EReadError& error) {
        EXPECT_EQ(error.Message(), "Stream read error: \"" + (folder / "source") + "\". Unexpected end of file");
    }
    target.Close();
    EXPECT_EQ(ReadFile(folder / "target"), content);
}

TEST_P(CopyFault, AFullDiskIsAWriteErrorWithTheBytesThatFitted) {
    TempFolder folder;
    const std::string content = PatternBytes(300000);
    WriteFile(folder / "source", content);
    auto calls = CallsFor(GetParam());
    // Of 300000 bytes, exactly the first 123457 fit; the write error must come after those bytes
    // are written, and no more follow them.
    calls->diskSpace = 123457;
    ScopedSystemCalls scope(*calls);
    TFileStream source = TFileStream::OpenForReading(folder / "source");
    TFileStream target = TFileStream::Create(folder / "target");
    try {
        CopyStream(source, target, source.Size());
        FAIL() << "no error";
    } catch (const EWriteError& error) {
        EXPECT_EQ(error.Message(), "Stream write error: \"" + (folder / "target") + "\". No space left on device");
    }
    target.Close();
    EXPECT_EQ(ReadFile(folder / "target"), content.substr(0, 123457));
}

TEST_P(CopyFault, AnInterruptedCallIsMadeAgain) {
    TempFolder folder;
    const std::string content = PatternBytes(3 * kCopyBufferSize + 5);
    WriteFile(folder / "source", content);
    auto calls = CallsFor(GetParam());
    // With the first call interrupted once, the copy must repeat it and still finish the whole
    // file.
    calls->interruptOnce = true;
    ScopedSystemCalls scope(*calls);
    TFileStream source = TFileStream::OpenForReading(folder / "source");
    TFileStream target = TFileStream::Create(folder / "target");
    CopyStream(source, target, source.Size());
    // Appending after the copy checks that the repeated call did not leave the target's position
    // off.
    target.WriteBuffer("end", 3);
    target.Close();
    EXPECT_EQ(ReadFile(folder / "target"), content + "end");
}

// An interrupted in-kernel copy is made again the same way, not given up for the next way
// or the buffer.
TEST(StreamCopy, AnInterruptedKernelCopyGoesOnInTheKernel) {
    struct Case {
        Way way;
        std::vector<std::string> firstCalls;
    };
    // Each interrupted call kind is expected to be followed at once by a repeat of the same call;
    // in the sendfile way, copy_file_range shows its interrupted attempt and its repeat before
    // sendfile does the same.
    const Case cases[] = {
        {Way::Kernel, {"copy_file_range: EINTR", "copy_file_range"}},
        {Way::SendFileOnly, {"copy_file_range: EINTR", "copy_file_range", "sendfile: EINTR", "sendfile"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NameOf(c.way));
        TempFolder folder;
        const std::string content = PatternBytes(3 * kCopyBufferSize + 5);
        WriteFile(folder / "source", content);
        auto calls = CallsFor(c.way);
        calls->interruptOnce = true;
        ScopedSystemCalls scope(*calls);
        TFileStream source = TFileStream::OpenForReading(folder / "source");
        TFileStream target = TFileStream::Create(folder / "target");
        CopyStream(source, target, source.Size());
        target.Close();
        // The check is only made if at least as many calls were recorded as are expected.
        ASSERT_GE(calls->dataCalls.size(), c.firstCalls.size());
        EXPECT_EQ(std::vector<std::string>(calls->dataCalls.begin(), calls->dataCalls.begin() + c.firstCalls.size()),
                  c.firstCalls);
        // Empty write sizes mean no interruption pushed the copy down to the buffer.
        EXPECT_TRUE(calls->writeSizes.empty()) << "a write went through the buffer";
        EXPECT_EQ(ReadFile(folder / "target"), content);
    }
}

INSTANTIATE_TEST_SUITE_P(EachWay, CopyFault,
                         ::testing::Values(Way::Kernel, Way::SendFileOnly, Way::BufferOnly),
                         [](const auto& info) { return NameOf(info.param); });

// Each transfer through the buffer is one step after which the caller may let messages
// through or stop the copy.
TEST(StreamCopy, TellsAfterEveryTransferWhileOneLongCopyRuns) {
    TempFolder folder;
    // Exactly 40 buffers, with reads and writes kept to one buffer each, means 40 transfers and so
    // 40 calls of the step.
    WriteFile(folder / "source", PatternBytes(40 * kCopyBufferSize));
    testing::BufferOnlySystemCalls calls;
    ScopedSystemCalls scope(calls);
    TFileStream source = TFileStream::OpenForReading(folder / "source");
    TFileStream target = TFileStream::Create(folder / "target");
    int transfers = 0;
    // The fourth argument is the step, which CopyStream calls once after each transfer.
    CopyStream(source, target, source.Size(), [&] { ++transfers; });
    EXPECT_EQ(transfers, 40);
}

TEST(StreamCopy, WhatTheStepRaisesStopsTheCopyThere) {
    TempFolder folder;
    WriteFile(folder / "source", PatternBytes(40 * kCopyBufferSize));
    testing::BufferOnlySystemCalls calls;
    ScopedSystemCalls scope(calls);
    TFileStream source = TFileStream::OpenForReading(folder / "source");
    TFileStream target = TFileStream::Create(folder / "target");
    int transfers = 0;
    EXPECT_THROW(CopyStream(source, target, source.Size(), [&] {
                     // Throwing on the third call leaves the target at exactly three buffers:
                     // nothing more is written once the step raises.
                     if (++transfers == 3) throw OperationStopped();
                 }),
                 OperationStopped);
    EXPECT_EQ(target.Position(), static_cast<std::int64_t>(3 * kCopyBufferSize));
}

}  // namespace
}  // namespace skarvel
