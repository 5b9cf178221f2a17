// SPDX-License-Identifier: GPL-3.0-or-later
#include "par2/FileHasher.h"

#include <algorithm>
#include <stdexcept>

#include "checksum/Crc32.h"
#include "par2/SetIdentity.h"
#include "par2/SlicePadding.h"

namespace skarvel::par2 {
FileHasher::FileHasher(std::uint64_t sliceSize) : sliceSize_(sliceSize) {
    if (sliceSize == 0 || sliceSize % 4 != 0) throw std::invalid_argument("PAR2: slice size must be a multiple of 4");
}

void FileHasher::Update(std::span<const std::uint8_t> bytes) {
    if (length_ < k16k) first16k_.Update(bytes.data(), std::min<std::uint64_t>(bytes.size(), k16k - length_));
    length_ += bytes.size();
    while (!bytes.empty()) {
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), sliceSize_ - inSlice_));
        whole_.Update(bytes.data(), take);
        // The first slice's MD5 is the whole file's up to its end: one sum for both, which
        // halves the cost of a part that is one slice.
        if (!slices_.empty()) slice_.Update(bytes.data(), take);
        sliceCrc_ = Crc32(sliceCrc_, bytes.data(), take);
        inSlice_ += take;
        bytes = bytes.subspan(take);
        if (inSlice_ == sliceSize_) EndSlice();
    }
}

void FileHasher::EndSlice() {
    if (slices_.empty()) slice_ = whole_;
    slices_.push_back({slice_.Finish(), sliceCrc_});
    sliceCrc_ = 0;
    inSlice_ = 0;
}

InputFile FileHasher::Finish(std::string name) {
    InputFile file;
    file.md5 = Md5(whole_).Finish();
    if (inSlice_ != 0) {
        if (slices_.empty()) slice_ = whole_;
        PadSlice(inSlice_, sliceSize_, [&](const std::uint8_t* zeros, std::size_t count) {
            slice_.Update(zeros, count);
            sliceCrc_ = Crc32(sliceCrc_, zeros, count);
        });
        // EndSlice would take the whole file's sum again for a first slice.
        slices_.push_back({slice_.Finish(), sliceCrc_});
        sliceCrc_ = 0;
        inSlice_ = 0;
    }
    whole_ = Md5();
    file.md5Of16k = first16k_.Finish();
    file.length = length_;
    file.name = std::move(name);
    file.id = FileId(file.md5Of16k, file.length, file.name);
    file.slices = std::move(slices_);
    slices_.clear();
    length_ = 0;
    return file;
}

Md5Digest Md5Of16k(std::span<const std::uint8_t> start) { return Md5Of(start.first(std::min(start.size(), k16k))); }

}  // namespace skarvel::par2
