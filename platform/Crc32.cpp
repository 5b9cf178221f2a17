// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Crc32.h"

#include <isa-l/crc.h>

namespace skarvel {

// ISA-L rather than zlib: it folds the data with carry-less multiplication (VPCLMULQDQ over
// AVX-512 where the processor has it, PCLMULQDQ otherwise), choosing the version at run time.
// Over a 1 GiB buffer in memory here (AMD EPYC, 2 cores) it sums 29 GB/s against zlib
// 1.2.13's 5.5 GB/s (bench/checksum.sh). At zlib's rate the sum alone would take longer than
// copying the file in the kernel; at ISA-L's, reading the pages back costs more than summing
// them.
std::uint32_t Crc32(std::uint32_t crc, const void* bytes, std::size_t count) {
    return crc32_gzip_refl(crc, static_cast<const unsigned char*>(bytes), count);
}

}  // namespace skarvel
