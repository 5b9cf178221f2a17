// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/par2/SetFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "par2/FileHasher.h"
#include "par2/RecoveryEncoder.h"
#include "par2/SliceCheck.h"
#include "par2/VolumeNames.h"
#include "tests/support/TempFolder.h"

namespace skarvel::testing {

// Opening with O_TRUNC empties any file already at the path, so nothing from an earlier run is
// left past the new data. The constructor throws a runtime_error naming the path on failure, so no
// sink ever holds a negative descriptor.
FileSink::FileSink(const std::string& path)
    : descriptor_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {
    if (descriptor_ < 0) throw std::runtime_error("cannot create " + path);
}

FileSink::~FileSink() { ::close(descriptor_); }

// pwrite may write fewer bytes than asked, so the loop goes on from offset + done until the whole
// span is out. For example, 10000 bytes written as 8192 then 1808 puts the second piece at offset
// + 8192. A result of zero or less throws, and an empty span writes nothing.
void FileSink::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::pwrite(descriptor_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (wrote <= 0) throw std::runtime_error("cannot write");
        done += static_cast<std::size_t>(wrote);
    }
}

FileReader::FileReader(const std::string& path) : path_(path), descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (descriptor_ < 0) throw std::runtime_error("cannot open " + path);
}

FileReader::~FileReader() { ::close(descriptor_); }

// The loop stops early only when pread returns 0 at the end of the file, so the count returned is
// short only there. For example, ReadAt(90, buffer, 20) on a 100-byte file returns 10. A failing
// read throws with the path.
std::size_t FileReader::ReadAt(std::int64_t offset, void* buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(descriptor_, static_cast<char*>(buffer) + done, count - done, offset + static_cast<off_t>(done));
        if (got < 0) throw std::runtime_error("cannot read " + path_);
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

// The vector only ever grows, to cover offset + size, and resize zero-fills any gap. For example,
// writing 3 bytes at offset 5 into an empty sink leaves 8 bytes, the first 5 of them zero.
void MemorySink::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) {
    if (bytes.size() < offset + data.size()) bytes.resize(offset + data.size());
    std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// An offset at or past the end reads nothing. Otherwise the count is clamped to what is left, so
// ReadAt(8, buffer, 5) on 10 bytes returns 2.
std::size_t MemoryReader::ReadAt(std::int64_t offset, void* buffer, std::size_t count) {
    const auto at = static_cast<std::uint64_t>(offset);
    if (at >= bytes_.size()) return 0;
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, bytes_.size() - at));
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at), n, static_cast<std::uint8_t*>(buffer));
    return n;
}

// Each part is read whole and hashed into the recovery set. The index file is written first, then
// the volumes. Recovery data is then computed one byte window of the slices at a time, and every
// part is read again for each window.
OurSet WriteOurSet(const std::string& folder, const std::string& base, const std::vector<std::string>& parts,
                   std::uint64_t sliceSize, std::uint32_t recoverySlices, std::uint32_t perVolume, std::uint64_t window) {
    std::vector<par2::InputFile> files;
    for (const std::string& part : parts) {
        // A fresh hasher is used for each part, since Finish yields the InputFile of that one
        // part.
        par2::FileHasher hasher(sliceSize);
        const std::string content = ReadFile(folder + "/" + part);
        // Pieces of an odd size, as a reader's would be.
        for (std::size_t at = 0; at < content.size(); at += 7777) {
            // The last piece takes what is left, so 20000 bytes go in as 7777, 7777 and 4446.
            const std::size_t n = std::min<std::size_t>(7777, content.size() - at);
            hasher.Update({reinterpret_cast<const std::uint8_t*>(content.data()) + at, n});
        }
        files.push_back(hasher.Finish(part));
    }
    OurSet ours{par2::MakeRecoverySet(sliceSize, files), {}};
    const par2::CriticalPackets packets = par2::CriticalPackets::Of(ours.set);
    {
        // The block closes the index file's descriptor as soon as it is written.
        FileSink index(folder + "/" + par2::IndexFileName(base));
        par2::WriteIndexFile(packets, index);
        ours.files.push_back(par2::IndexFileName(base));
    }
    const auto plan = par2::PlanVolumes(recoverySlices, perVolume);
    const auto names = par2::VolumeFileNames(base, plan);
    // Each writer is given *sinks.back(), and holding the sinks by unique_ptr keeps every FileSink
    // at one address while the vector grows.
    std::vector<std::unique_ptr<FileSink>> sinks;
    std::vector<par2::VolumeWriter> writers;
    writers.reserve(plan.size());
    for (std::size_t v = 0; v < plan.size(); ++v) {
        sinks.push_back(std::make_unique<FileSink>(folder + "/" + names[v]));
        writers.emplace_back(packets, plan[v].firstExponent, plan[v].count, *sinks.back());
        ours.files.push_back(names[v]);
    }
    // There is one exponent per recovery slice, 0 to recoverySlices − 1, and each volume writes
    // those in its plan's range.
    std::vector<std::uint16_t> exponents;
    for (std::uint32_t e = 0; e < recoverySlices; ++e) exponents.push_back(static_cast<std::uint16_t>(e));
    // A window of 0 means one pass over whole slices. With sliceSize 1000 and window 300, the
    // passes cover [0,300), [300,600), [600,900) and [900,1000).
    if (window == 0) window = sliceSize;
    // first[f] is the set-wide number of file f's first slice, so slice s of that file is first[f]
    // + s.
    const auto first = ours.set.FirstSlices();
    for (std::uint64_t from = 0; from < sliceSize; from += window) {
        const std::uint64_t to = std::min(sliceSize, from + window);
        par2::RecoveryEncoder encoder(sliceSize, ours.set.SliceCount(), exponents, from, to);
        for (std::size_t f = 0; f < ours.set.files.size(); ++f) {
            const std::string content = ReadFile(folder + "/" + ours.set.files[f].name);
            // s runs over every slice that starts inside the file. For a 2500-byte file with
            // sliceSize 1000 and window 300, the pass from 300 adds 200 bytes of slice 2 at 2300.
            // The pass from 600 skips slice 2, since 2600 is past the end.
            for (std::uint64_t s = 0; s * sliceSize < content.size(); ++s) {
                const std::uint64_t start = s * sliceSize + from;
                if (start >= content.size()) continue;
                const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(to - from, content.size() - start));
                encoder.Add(first[f] + static_cast<std::uint32_t>(s), from,
                            {reinterpret_cast<const std::uint8_t*>(content.data()) + start, n});
            }
        }
        // Finish comes before any Slice(e) is read, and the bytes taken go to offset `from` of
        // each volume's slices.
        encoder.Finish();
        for (std::size_t v = 0; v < plan.size(); ++v)
            for (std::uint32_t e = plan[v].firstExponent; e < plan[v].firstExponent + plan[v].count; ++e)
                writers[v].WriteSlice(e, from, encoder.Slice(e));
    }
    // The writers finish only after every window has been written.
    for (auto& writer : writers) writer.Finish();
    return ours;
}

namespace {

// The sink writes rebuilt bytes into the set's files in the folder, where `file` is the index into
// set.files.
class FolderSink : public par2::RepairSink {
public:
    // There is no O_TRUNC, so bytes already there stay. ftruncate then sets each file to its
    // recorded length, cutting a longer file and zero-extending a shorter or newly created one.
    FolderSink(const std::string& folder, const par2::RecoverySet& set) {
        for (const auto& file : set.files) {
            const std::string path = folder + "/" + file.name;
            const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (descriptor < 0) throw std::runtime_error("cannot open " + path);
            if (::ftruncate(descriptor, static_cast<off_t>(file.length)) != 0) throw std::runtime_error("cannot size " + path);
            descriptors_.push_back(descriptor);
        }
    }
    ~FolderSink() override {
        for (int descriptor : descriptors_) ::close(descriptor);
    }
    // at() throws for an index past the set's files, and a pwrite shorter than the span throws.
    void Write(std::size_t file, std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        if (::pwrite(descriptors_.at(file), bytes.data(), bytes.size(), static_cast<off_t>(offset)) !=
            static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("cannot write");
    }

private:
    std::vector<int> descriptors_;
};

}  // namespace

FolderRepair RepairFolder(const std::string& folder, const std::vector<std::string>& par2Files, std::uint64_t memory) {
    FolderRepair result;
    par2::SetReader reader;
    // The readers stay alive to the end, because sources.recoveryFiles holds raw pointers to them.
    std::vector<std::unique_ptr<FileReader>> recoveryFiles;
    for (std::size_t i = 0; i < par2Files.size(); ++i) {
        recoveryFiles.push_back(std::make_unique<FileReader>(folder + "/" + par2Files[i]));
        // Each par2 file is read under its index i, which is also its place in
        // sources.recoveryFiles.
        reader.Read(i, *recoveryFiles.back());
    }
    result.reading = reader.Result();
    // When the reading is incomplete, only `reading` is filled and no repair is tried.
    if (result.reading.status != par2::SetReading::Status::Complete) return result;
    const par2::RecoverySet& set = result.reading.set;
    par2::RepairSources sources;
    std::vector<std::unique_ptr<FileReader>> inputs;
    std::vector<std::vector<bool>> good;
    for (const auto& file : set.files) {
        const std::string path = folder + "/" + file.name;
        // A missing file is given as null both to CheckFile and in sources.inputs, and good[f]
        // lines up with set.files[f].
        inputs.push_back(Exists(path) ? std::make_unique<FileReader>(path) : nullptr);
        sources.inputs.push_back(inputs.back().get());
        good.push_back(par2::CheckFile(file, set.sliceSize, inputs.back().get()).goodSlices);
    }
    for (const auto& file : recoveryFiles) sources.recoveryFiles.push_back(file.get());
    sources.recovery = result.reading.recovery;
    {
        // The sink is built only after every file was checked, since its constructor creates and
        // resizes the files. The block closes them before the function returns.
        FolderSink sink(folder, set);
        result.outcome = par2::Repair(set, good, sources, sink, {memory, 0});
    }
    return result;
}

// PATH is split at ':' and empty entries are skipped, so "/usr/local/bin::/usr/bin" with par2 only
// in /usr/bin gives "/usr/bin/par2". An unset PATH gives "".
std::string Par2Program() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / "par2";
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return "";
}

// The found path becomes argv[0], ahead of the given arguments, and the program runs in `folder`.
ProgramResult RunPar2(const std::vector<std::string>& arguments, const std::string& folder) {
    std::vector<std::string> argv{Par2Program()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(argv, folder);
}

// Each character is copied as one byte, with no terminating zero.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace skarvel::testing
