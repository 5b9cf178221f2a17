// SPDX-License-Identifier: GPL-3.0-or-later
// What the checksum costs: CRC-32 over memory (ISA-L against zlib), positional reads and the
// sum at a few chunk sizes, and an in-kernel copy alone or with the follower summing behind
// it. bench/checksum.sh runs it; each mode prints "key value" lines for the script.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "checksum/ChecksumFollower.h"
#include "checksum/Crc32.h"
#include "checksum/FileCrc32.h"

namespace {

using Clock = std::chrono::steady_clock;
using skarvel::ChecksumFollower;
using skarvel::ChunkSummer;
using skarvel::PositionalReader;

// Each measurement runs this many times, and only the fastest round is kept.
constexpr int kRounds = 5;
// The largest single in-kernel transfer of platform/StreamCopy.cpp.
constexpr std::size_t kCopyChunk = std::size_t{8} << 20;

// Seconds on the steady clock, so a change of the system time cannot skew a rate.
double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Ends the whole benchmark with status 1, giving what failed and errno's text. Callers reach it
// right after the failing call, so errno still belongs to that call.
[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "checksum-bench: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

// Owns one open descriptor for the run. Copying is deleted, so it is closed exactly once; the 0644
// mode matters only when O_CREAT is among the flags.
class Descriptor {
public:
    Descriptor(const char* path, int flags) : fd_(::open(path, flags | O_CLOEXEC, 0644)) {
        if (fd_ < 0) Fail(std::string("cannot open ") + path);
    }
    ~Descriptor() { ::close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    std::int64_t Size() const {
        struct stat status {};
        if (::fstat(fd_, &status) != 0) Fail("fstat");
        return status.st_size;
    }

private:
    int fd_;
};

// Reads with pread at explicit offsets, so its reads never move the file position that
// copy_file_range advances in Copy.
class DescriptorReader : public PositionalReader {
public:
    explicit DescriptorReader(int fd) : fd_(fd) {}
    // Loops until count bytes are in or the file ends. An interrupted call is retried; at end of
    // file the shorter count read so far is returned.
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override {
        std::size_t done = 0;
        while (done < count) {
            const ssize_t got = ::pread(fd_, static_cast<char*>(buffer) + done, count - done, offset + done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) throw std::runtime_error("pread failed");
            if (got == 0) break;
            done += static_cast<std::size_t>(got);
        }
        return done;
    }
    std::string Name() const override { return "/dev/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

// Returns the best of kRounds rates in gigabytes (10^9 bytes) per second: 2e9 bytes in 0.5 s gives
// 4.0. Because it keeps the maximum, a cold first round does not pull the figure down.
template <typename Run>
double BestRate(std::int64_t bytes, Run run) {
    double best = 0;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        run();
        best = std::max(best, static_cast<double>(bytes) / SecondsSince(start) / 1e9);
    }
    return best;
}

// The fixed seed makes every run sum the same data. Bytes after the last whole 8-byte word stay
// zero, which never happens for the mib << 20 sizes used here.
std::vector<unsigned char> RandomBytes(std::size_t count) {
    std::vector<unsigned char> bytes(count);
    std::mt19937_64 random(42);
    for (std::size_t i = 0; i + 8 <= count; i += 8) {
        const std::uint64_t word = random();
        std::memcpy(&bytes[i], &word, 8);
    }
    return bytes;
}

// CRC-32 over a buffer in memory: ISA-L's through platform/Crc32, and zlib's.
int Memory(std::size_t mib) {
    const std::vector<unsigned char> bytes = RandomBytes(mib << 20);
    const auto size = static_cast<std::int64_t>(bytes.size());
    std::uint32_t isal = 0;
    std::uint32_t zlib = 0;
    const double isalRate = BestRate(size, [&] { isal = skarvel::Crc32(0, bytes.data(), bytes.size()); });
    const double zlibRate = BestRate(size, [&] { zlib = static_cast<std::uint32_t>(::crc32_z(0, bytes.data(), bytes.size())); });
    // Both routines start from 0 over the same bytes, so a difference means they compute different
    // sums and their rates are not comparable.
    if (isal != zlib) Fail("ISA-L and zlib disagree");
    std::printf("memory_isal_gbps %.2f\nmemory_zlib_gbps %.2f\n", isalRate, zlibRate);
    return 0;
}

// Reading a page-cached file at a few chunk sizes: reads alone, and reads with the sum, on
// one thread, as the verify command would.
int Read(const char* path) {
    const Descriptor file(path, O_RDONLY);
    DescriptorReader reader(file.Get());
    const std::int64_t size = file.Size();
    // Each chunk size is timed twice. First come plain reads; then reads through a fresh summer
    // that starts from 0, whose SumChunk returns the bytes it took, so `at` reaches size.
    for (const std::size_t kib : {64, 128, 256, 512, 1024, 4096}) {
        const std::size_t chunk = kib << 10;
        ChunkSummer discard(0, chunk);
        std::unique_ptr<char[]> buffer(new char[chunk]);
        const double readRate = BestRate(size, [&] {
            for (std::int64_t at = 0; at < size;) at += static_cast<std::int64_t>(reader.ReadAt(at, buffer.get(), chunk));
        });
        const double sumRate = BestRate(size, [&] {
            ChunkSummer summer(0, chunk);
            for (std::int64_t at = 0; at < size;) at += summer.SumChunk(reader, at, size);
        });
        std::printf("read_%zukib_gbps %.2f\nread_crc_%zukib_gbps %.2f\n", kib, readRate, kib, sumRate);
    }
    const double fileRate = BestRate(size, [&] { skarvel::Crc32OfFile(reader, {0, size}, 0); });
    std::printf("crc32_of_file_gbps %.2f\n", fileRate);
    return 0;
}

// One copy of the whole file to `target` in the kernel, the follower summing the source or
// the target just behind it, or no follower.
int Copy(const char* source, const char* target, std::string_view follow, std::size_t chunk,
         std::size_t copyChunk) {
    const Descriptor in(source, O_RDONLY);
    const Descriptor out(target, O_RDWR | O_CREAT | O_TRUNC);
    const std::int64_t size = in.Size();
    // The mode picks what the follower reads. "target" reads back what the copy has just written;
    // any other mode reads the source; "none" creates no follower.
    DescriptorReader reader(follow == "target" ? out.Get() : in.Get());
    const auto start = Clock::now();
    std::unique_ptr<ChecksumFollower> follower;
    if (follow != "none") follower = std::make_unique<ChecksumFollower>(reader, chunk);
    std::int64_t copied = 0;
    while (copied < size) {
        const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(size - copied, static_cast<std::int64_t>(copyChunk)));
        // Null offsets make the kernel use and advance both descriptors' own positions, so each
        // call continues where the last one ended. A result of 0 or below ends the run.
        const ssize_t moved = ::copy_file_range(in.Get(), nullptr, out.Get(), nullptr, wanted, 0);
        if (moved <= 0) Fail("copy_file_range");
        copied += moved;
        // Tells the follower how many bytes are now in place, so it sums behind this mark while
        // the next chunk copies.
        if (follower) follower->Advance(copied);
    }
    const double copySeconds = SecondsSince(start);
    std::uint32_t crc = 0;
    int waits = 0;
    // Without a follower the printed crc and finish_waits are 0. Otherwise waits counts the calls
    // of the callback given to Finish with its 40 ms turn, and total_seconds includes that wait.
    if (follower) crc = follower->Finish(size, [&] { ++waits; }, std::chrono::milliseconds(40));
    std::printf("copy_seconds %.4f\ntotal_seconds %.4f\nfinish_waits %d\ncrc %08X\n", copySeconds,
                SecondsSince(start), waits, crc);
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: checksum-bench memory MIB\n"
                 "       checksum-bench read FILE\n"
                 "       checksum-bench copy SOURCE TARGET none|source|target [SUM_CHUNK_KIB [COPY_CHUNK_KIB]]\n");
    // 64 is the sysexits code for a usage error.
    return 64;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "memory" && argc == 3) return Memory(std::strtoull(argv[2], nullptr, 10));
    if (mode == "read" && argc == 3) return Read(argv[2]);
    if (mode == "copy" && argc >= 5 && argc <= 7) {
        // Sizes are given in KiB and shifted into bytes; the defaults are the program's checksum
        // chunk and the 8 MiB copy chunk. For example, "copy a b source 256" sums 262144-byte
        // chunks and copies 8388608 bytes per call.
        const std::size_t kib = argc >= 6 ? std::strtoull(argv[5], nullptr, 10) : skarvel::kChecksumChunkSize >> 10;
        const std::size_t copyKib = argc == 7 ? std::strtoull(argv[6], nullptr, 10) : kCopyChunk >> 10;
        return Copy(argv[2], argv[3], argv[4], kib << 10, copyKib << 10);
    }
    return Usage();
}
