// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer's entry for the PAR2 reader (built with SKARVEL_FUZZ, clang only): the input is
// read as one file and, cut in two, as two files of one set; a complete set is then checked
// against the input as if it were the set's first file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "par2/SetReader.h"
#include "par2/SliceCheck.h"

namespace {

class Bytes : public skarvel::PositionalReader {
public:
    explicit Bytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override {
        const auto at = static_cast<std::uint64_t>(offset);
        if (at >= bytes_.size()) return 0;
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, bytes_.size() - at));
        std::copy_n(bytes_.data() + at, n, static_cast<std::uint8_t*>(buffer));
        return n;
    }
    std::string Name() const override { return "input"; }

private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    Bytes whole(input);
    skarvel::par2::SetReader one;
    one.Read(0, whole);
    const skarvel::par2::SetReading reading = one.Result();

    Bytes first(input.first(size / 2)), second(input.subspan(size / 2));
    skarvel::par2::SetReader two;
    two.Read(0, first);
    two.Read(1, second);
    (void)two.Result();

    if (reading.status == skarvel::par2::SetReading::Status::Complete && !reading.set.files.empty() &&
        reading.set.sliceSize <= (1u << 20))
        (void)skarvel::par2::CheckFile(reading.set.files[0], reading.set.sliceSize, &whole);
    return 0;
}
