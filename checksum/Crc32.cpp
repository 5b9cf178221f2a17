// SPDX-License-Identifier: GPL-3.0-or-later
#include "checksum/Crc32.h"

#include <isa-l/crc.h>

namespace skarvel {

// ISA-L rather than zlib: it folds the data with carry-less multiplication (here its
// AVX-512 VPCLMULQDQ version), choosing the version at run time. Over a 1 GiB buffer in
// memory here (AMD EPYC, 2 cores) it sums 25-29 GB/s against 4.3-5.7 GB/s for zlib 1.2.13's
// crc32 (bench/checksum.sh). At zlib's rate the sum alone would take as long as the
// in-kernel copy that it follows (about 5 GB/s); at ISA-L's it costs less than reading the
// pages back.
std::uint32_t Crc32(std::uint32_t crc, const void* bytes, std::size_t count) {
    return crc32_gzip_refl(crc, static_cast<const unsigned char*>(bytes), count);
}

}  // namespace skarvel
