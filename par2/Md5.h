// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MD5 through OpenSSL's digest interface: here it hashes about 10 % faster than nettle's
// (bench/README.md, "PAR2"), and MD5 is what bounds the speed of hashing a set.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

struct evp_md_ctx_st;

namespace skarvel::par2 {

using Md5Digest = std::array<std::uint8_t, 16>;

class Md5 {
public:
    Md5();
    ~Md5();
    Md5(const Md5& other);
    Md5& operator=(const Md5& other);

    void Update(std::span<const std::uint8_t> bytes);
    void Update(const void* bytes, std::size_t count);
    // The digest of everything fed since the start; the hash starts over afterwards.
    Md5Digest Finish();

private:
    evp_md_ctx_st* context_;
};

Md5Digest Md5Of(std::span<const std::uint8_t> bytes);

}  // namespace skarvel::par2
