// SPDX-License-Identifier: GPL-3.0-or-later
// What bench/par2.sh times: the GF(2^16) multiply-add and MD5 over memory, and create,
// verify and repair of a part set with the par2/ library, as the commands will use it.
//   par2-bench speed
//   par2-bench create BASE SLICE COUNT PART...   (BASE.par2 and one volume of COUNT slices)
//   par2-bench verify BASE.par2 [VOLUME...]
//   par2-bench repair BASE.par2 [VOLUME...]
#include <fcntl.h>
#include <nettle/md5.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "par2/FileHasher.h"
#include "par2/Md5.h"
#include "par2/MultiplyAdd.h"
#include "par2/RecoveryEncoder.h"
#include "par2/Repair.h"
#include "par2/SetIdentity.h"
#include "par2/SetReader.h"
#include "par2/SetWriter.h"
#include "par2/SliceCheck.h"
#include "par2/VolumeNames.h"

namespace {

using namespace skarvel::par2;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// One open file that is both a positional reader and a byte sink, so parts, index and volume share
// one type. All reads and writes go through pread and pwrite, never through the file offset.
class File : public skarvel::PositionalReader, public ByteSink {
public:
    File(const std::string& path, int flags) : path_(path), fd_(::open(path.c_str(), flags | O_CLOEXEC, 0644)) {
        if (fd_ < 0) throw std::runtime_error("cannot open " + path);
    }
    ~File() override { ::close(fd_); }
    // Returns fewer than count bytes only at end of file; a failing read throws with the path.
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override {
        std::size_t done = 0;
        while (done < count) {
            const ssize_t got = ::pread(fd_, static_cast<char*>(buffer) + done, count - done, offset + static_cast<off_t>(done));
            if (got < 0) throw std::runtime_error("cannot read " + path_);
            if (got == 0) break;
            done += static_cast<std::size_t>(got);
        }
        return done;
    }
    // Repeats pwrite until the whole span is written; a write of zero or fewer bytes throws.
    void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
            if (n <= 0) throw std::runtime_error("cannot write " + path_);
            done += static_cast<std::size_t>(n);
        }
    }
    // Seeking to the end moves the file offset, which the positional reads and writes ignore.
    std::uint64_t Size() const { return static_cast<std::uint64_t>(::lseek(fd_, 0, SEEK_END)); }
    std::string Name() const override { return path_; }

private:
    std::string path_;
    int fd_;
};

void Speed() {
    const std::size_t bytes = 64 << 10;  // in the cache: the kernel's own speed
    std::vector<std::uint8_t> src(bytes), dst(bytes);
    std::mt19937 random(1);
    for (auto& b : src) b = static_cast<std::uint8_t>(random());
    const MultiplyTable table = MakeMultiplyTable(0x1234);
    // Times the portable routine first, then the one MultiplyAddPath() names. If that name is also
    // "portable", the second line times the portable routine again.
    for (const char* path : {"portable", MultiplyAddPath()}) {
        const bool vector = std::strcmp(path, "portable") != 0;
        const auto start = Clock::now();
        std::size_t done = 0;
        // The clock is read only once per 100 calls, keeping its cost out of the rate, and each
        // path runs for at least one second.
        while (Seconds(start) < 1.0)
            for (int i = 0; i < 100; ++i, done += bytes) {
                if (vector) MultiplyAdd(table, src.data(), dst.data(), bytes);
                else detail::MultiplyAddPortable(table, src.data(), dst.data(), bytes);
            }
        std::printf("gf-mac %-8s %6.2f GB/s a core (64 KiB buffers)\n", path, done / Seconds(start) / 1e9);
    }
    // Both MD5 routines hash the same 256 MiB of the byte 7 in a single update; only their speed
    // is printed, and the digests are not compared.
    std::vector<std::uint8_t> big(256 << 20, 7);
    {
        const auto start = Clock::now();
        Md5 md5;
        md5.Update(big);
        md5.Finish();
        std::printf("md5 openssl  %6.2f GB/s\n", big.size() / Seconds(start) / 1e9);
    }
    {
        const auto start = Clock::now();
        md5_ctx context;
        md5_init(&context);
        md5_update(&context, big.size(), big.data());
        std::uint8_t digest[16];
        md5_digest(&context, 16, digest);
        std::printf("md5 nettle   %6.2f GB/s\n", big.size() / Seconds(start) / 1e9);
    }
}

// The directory part of a path, or "." when it has no slash. "/x" yields an empty string, which
// the callers' "/" joins turn back into the root.
std::string Folder(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}
std::string BaseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One pass: each part read once, hashed and fed to the encoder, in the constants' order
// known from the first 16 KiB of each part.
void Create(const std::string& base, std::uint64_t sliceSize, std::uint32_t count, const std::vector<std::string>& parts) {
    constexpr std::size_t kChunk = 1 << 20;
    std::vector<Md5Digest> ids;
    std::vector<std::unique_ptr<File>> files;
    std::vector<std::uint8_t> buffer(kChunk);
    for (const std::string& part : parts) {
        files.push_back(std::make_unique<File>(part, O_RDONLY));
        // Only the first k16k bytes are read for a part's identity, which also takes its full size
        // and base name. A shorter part gives a shorter hash input.
        const std::size_t got = files.back()->ReadAt(0, buffer.data(), k16k);
        ids.push_back(FileId(Md5Of16k({buffer.data(), got}), files.back()->Size(), BaseName(part)));
    }
    // first[k] is the index of part k's first slice in the whole set, in MainPacketOrder's order.
    // If the order is 1, 0 and part 1 has 3 slices, then first[1] = 0 and first[0] = 3.
    const auto order = MainPacketOrder(ids);
    std::vector<std::uint32_t> first(parts.size());
    std::uint32_t slices = 0;
    for (std::size_t k : order) {
        first[k] = slices;
        slices += static_cast<std::uint32_t>(SlicesOf(files[k]->Size(), sliceSize));
    }
    std::vector<std::uint16_t> exponents;
    // One exponent per recovery slice, 0 to count - 1, matching the slice numbers the volume
    // writer is given below.
    for (std::uint32_t e = 0; e < count; ++e) exponents.push_back(static_cast<std::uint16_t>(e));
    // Only one pass over the data is made, so the recovery slices together may take at most 256
    // MiB. For example, 300 slices of 1 MiB are refused, while 256 of 1 MiB pass.
    if (std::uint64_t{count} * sliceSize > (std::uint64_t{256} << 20)) throw std::runtime_error("more than one pass");
    RecoveryEncoder encoder(sliceSize, slices, exponents, 0, sliceSize);
    // The parts are hashed on threads of their own while this one feeds the encoder: the two
    // MD5s of every byte would otherwise bound the whole.
    std::vector<InputFile> described(parts.size());
    std::vector<std::thread> hashers;
    // Each hasher has its own buffer and FileHasher and writes only described[p], so no lock is
    // needed; described is read only after the joins. Two threads can read one File because ReadAt
    // keeps no position.
    for (std::size_t p = 0; p < parts.size(); ++p)
        hashers.emplace_back([&, p] {
            std::vector<std::uint8_t> own(kChunk);
            FileHasher hasher(sliceSize);
            for (std::uint64_t at = 0;;) {
                const std::size_t got = files[p]->ReadAt(static_cast<std::int64_t>(at), own.data(), kChunk);
                if (got == 0) break;
                hasher.Update({own.data(), got});
                at += got;
            }
            described[p] = hasher.Finish(BaseName(parts[p]));
        });
    for (std::size_t p = 0; p < parts.size(); ++p) {
        for (std::uint64_t at = 0;;) {
            const std::size_t got = files[p]->ReadAt(static_cast<std::int64_t>(at), buffer.data(), kChunk);
            if (got == 0) break;
            // Each read is split at slice boundaries. With 768 KiB slices and 1 MiB reads, the
            // first read gives slice 0 bytes 0 to 786431 and slice 1 its first 262144 bytes. The
            // second read starts in slice 1 at offset 262144 and takes 524288 bytes.
            for (std::size_t done = 0; done < got;) {
                const std::uint64_t slice = (at + done) / sliceSize, offset = (at + done) % sliceSize;
                const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(got - done, sliceSize - offset));
                encoder.Add(first[p] + static_cast<std::uint32_t>(slice), offset, {buffer.data() + done, n});
                done += n;
            }
            at += got;
        }
    }
    // The set description needs every part's hashes, so all hashers are joined before it is built.
    for (auto& hasher : hashers) hasher.join();
    encoder.Finish();
    const RecoverySet set = MakeRecoverySet(sliceSize, described);
    const CriticalPackets packets = CriticalPackets::Of(set);
    {
        File index(base + ".par2", O_WRONLY | O_CREAT | O_TRUNC);
        WriteIndexFile(packets, index);
    }
    const auto plan = PlanVolumes(count, count);
    // Only the first name of PlanVolumes(count, count) is used: all count slices go into that
    // single file.
    File volume(Folder(base) + "/" + VolumeFileNames(BaseName(base), plan)[0], O_WRONLY | O_CREAT | O_TRUNC);
    VolumeWriter writer(packets, 0, count, volume);
    for (std::uint32_t e = 0; e < count; ++e) writer.WriteSlice(e, 0, encoder.Slice(e));
    writer.Finish();
}

// The parsed set together with its par2 files, which stay open because a repair reads recovery
// data from them again.
struct Loaded {
    SetReading reading;
    std::vector<std::unique_ptr<File>> par2Files;
};

Loaded Load(const std::vector<std::string>& par2Files) {
    Loaded loaded;
    SetReader reader;
    for (std::size_t i = 0; i < par2Files.size(); ++i) {
        loaded.par2Files.push_back(std::make_unique<File>(par2Files[i], O_RDONLY));
        reader.Read(i, *loaded.par2Files.back());
    }
    loaded.reading = reader.Result();
    // Anything short of a complete set ends the command through the exception, which main turns
    // into status 2.
    if (loaded.reading.status != SetReading::Status::Complete) throw std::runtime_error("set not complete");
    return loaded;
}

// Rebuilt bytes go into the part the set names. Each part is opened on its first write without
// O_TRUNC, so bytes already there stay, and it stays open in the map until the sink is destroyed.
// set_ is a reference and must outlive the sink.
class PartSink : public RepairSink {
public:
    PartSink(const std::string& folder, const RecoverySet& set) : folder_(folder), set_(set) {}
    void Write(std::size_t file, std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        if (!parts_[file]) parts_[file] = std::make_unique<File>(folder_ + "/" + set_.files[file].name, O_WRONLY | O_CREAT);
        parts_[file]->WriteAt(offset, bytes);
    }

private:
    std::string folder_;
    const RecoverySet& set_;
    std::map<std::size_t, std::unique_ptr<File>> parts_;
};

int VerifyOrRepair(bool repair, const std::vector<std::string>& par2Files) {
    Loaded loaded = Load(par2Files);
    const RecoverySet& set = loaded.reading.set;
    // Parts are looked for next to the first par2 file given.
    const std::string folder = Folder(par2Files[0]);
    RepairSources sources;
    std::vector<std::unique_ptr<File>> inputs;
    std::vector<std::vector<bool>> good;
    std::size_t damaged = 0;
    // The files are checked at once on threads of their own, as their reads are independent.
    std::vector<FileCheck> checks(set.files.size());
    for (const InputFile& file : set.files) {
        const std::string path = folder + "/" + file.name;
        // A part that does not exist is passed on as a null reader. inputs and sources.inputs keep
        // the order of set.files, so index f names the same file in all three.
        inputs.push_back(::access(path.c_str(), F_OK) == 0 ? std::make_unique<File>(path, O_RDONLY) : nullptr);
        sources.inputs.push_back(inputs.back().get());
    }
    {
        std::vector<std::thread> threads;
        for (std::size_t f = 0; f < set.files.size(); ++f)
            threads.emplace_back([&, f] { checks[f] = CheckFile(set.files[f], set.sliceSize, inputs[f].get()); });
        for (auto& thread : threads) thread.join();
    }
    for (const FileCheck& check : checks) {
        damaged += !check.whole;
        good.push_back(check.goodSlices);
    }
    std::printf("%zu of %zu files damaged or missing, %zu recovery slices\n", damaged, set.files.size(),
                loaded.reading.recovery.size());
    // Verify ends here: 0 when every file is whole, 1 otherwise.
    if (!repair) return damaged == 0 ? 0 : 1;
    for (const auto& file : loaded.par2Files) sources.recoveryFiles.push_back(file.get());
    sources.recovery = loaded.reading.recovery;
    PartSink sink(folder, set);
    const RepairOutcome outcome = Repair(set, good, sources, sink);
    std::printf("repair: %u slices missing, %u recovery slices, %s\n", outcome.missingSlices, outcome.recoverySlices,
                outcome.status == RepairOutcome::Status::Repaired ? "repaired" : "not repaired");
    if (outcome.status != RepairOutcome::Status::Repaired) return 1;
    // The rebuilt files' MD5, as the caller checks them.
    for (std::size_t f = 0; f < set.files.size(); ++f) {
        if (checks[f].whole) continue;
        File part(folder + "/" + set.files[f].name, O_RDONLY);
        // The sink writes without O_TRUNC, so an old file longer than recorded keeps its tail.
        // Cutting it to the recorded length lets the check below see only the set's bytes; a
        // failed truncate or check returns 2.
        if (::truncate((folder + "/" + set.files[f].name).c_str(), static_cast<off_t>(set.files[f].length)) != 0) return 2;
        if (!CheckFile(set.files[f], set.sliceSize, &part).whole) {
            std::printf("%s: not as recorded after the repair\n", set.files[f].name.c_str());
            return 2;
        }
    }
    return 0;
}

}  // namespace

// Exit status: 0 when done; 1 when damage is found or not repaired; 2 on any exception, including
// an argument stoull or stoul cannot read, or on a rebuilt file that fails its check; 64 for bad
// usage.
int main(int argc, char** argv) {
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        if (args.size() == 1 && args[0] == "speed") {
            Speed();
            return 0;
        }
        if (args.size() >= 5 && args[0] == "create") {
            Create(args[1], std::stoull(args[2]), static_cast<std::uint32_t>(std::stoul(args[3])), {args.begin() + 4, args.end()});
            return 0;
        }
        if (args.size() >= 2 && (args[0] == "verify" || args[0] == "repair"))
            return VerifyOrRepair(args[0] == "repair", {args.begin() + 1, args.end()});
        std::fprintf(stderr, "usage: par2-bench speed | create BASE SLICE COUNT PART... | verify|repair PAR2...\n");
        return 64;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "par2-bench: %s\n", e.what());
        return 2;
    }
}
