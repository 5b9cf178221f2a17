// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the par2 tests share: files as sinks and readers, our recovery files for a few parts
// made with the library as the split will make them, and Debian's par2 when it is there.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "par2/RecoverySet.h"
#include "par2/Repair.h"
#include "par2/SetReader.h"
#include "par2/SetWriter.h"
#include "platform/PositionalReader.h"
#include "tests/support/RunProgram.h"

namespace skarvel::testing {

// A file of the test's folder, written at offsets.
class FileSink : public par2::ByteSink {
public:
    explicit FileSink(const std::string& path);
    ~FileSink() override;
    void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;

private:
    int descriptor_;
};

// A file of the test's folder, read at offsets.
class FileReader : public PositionalReader {
public:
    explicit FileReader(const std::string& path);
    ~FileReader() override;
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override;
    std::string Name() const override { return path_; }

private:
    std::string path_;
    int descriptor_;
};

// Bytes in memory as a sink and as a file to read.
class MemorySink : public par2::ByteSink {
public:
    void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
    std::vector<std::uint8_t> bytes;
};

class MemoryReader : public PositionalReader {
public:
    explicit MemoryReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override;
    std::string Name() const override { return "memory"; }

private:
    std::span<const std::uint8_t> bytes_;
};

struct OurSet {
    par2::RecoverySet set;
    std::vector<std::string> files;  // index first, then the volumes
};

// Hashes the parts (names as given, in `folder`) and writes BASE.par2 and volumes of at most
// `perVolume` slices, `recoverySlices` in all, computed in windows of `window` bytes.
OurSet WriteOurSet(const std::string& folder, const std::string& base, const std::vector<std::string>& parts,
                   std::uint64_t sliceSize, std::uint32_t recoverySlices, std::uint32_t perVolume,
                   std::uint64_t window = 0);

// Reads the set from `par2Files`, checks its files in `folder` and rebuilds what is missing
// or damaged there, in windows of at most `memory` bytes of rebuilt slices.
struct FolderRepair {
    par2::SetReading reading;
    par2::RepairOutcome outcome;
};
FolderRepair RepairFolder(const std::string& folder, const std::vector<std::string>& par2Files,
                          std::uint64_t memory = 256 << 20);

// The path of par2 on PATH, or "" when it is not installed.
std::string Par2Program();
ProgramResult RunPar2(const std::vector<std::string>& arguments, const std::string& folder);

std::vector<std::uint8_t> Bytes(const std::string& text);

}  // namespace skarvel::testing
