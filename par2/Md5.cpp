// SPDX-License-Identifier: GPL-3.0-or-later
#include "par2/Md5.h"

#include <openssl/evp.h>

#include <new>
#include <stdexcept>

namespace skarvel::par2 {
namespace {

// Puts the context at the start of an MD5 digest. It is used both to set up a new object and to
// reset one after Finish, so one object can hash several messages in turn.
void Start(EVP_MD_CTX* context) {
    if (EVP_DigestInit_ex(context, EVP_md5(), nullptr) != 1) throw std::runtime_error("MD5: cannot start a digest");
}

}  // namespace

// Each object owns its own OpenSSL context. A failed allocation is thrown as std::bad_alloc, so no
// later call ever sees a null context.
Md5::Md5() : context_(EVP_MD_CTX_new()) {
    if (context_ == nullptr) throw std::bad_alloc();
    Start(context_);
}

Md5::~Md5() { EVP_MD_CTX_free(context_); }

// The copy gets a fresh context and takes over the other's running state, so both can go on
// hashing separately from the same prefix.
Md5::Md5(const Md5& other) : context_(EVP_MD_CTX_new()) {
    if (context_ == nullptr) throw std::bad_alloc();
    if (EVP_MD_CTX_copy_ex(context_, other.context_) != 1) throw std::runtime_error("MD5: cannot copy a digest");
}

Md5& Md5::operator=(const Md5& other) {
    // Copies into the context this object already owns; self-assignment copies nothing.
    if (this != &other && EVP_MD_CTX_copy_ex(context_, other.context_) != 1)
        throw std::runtime_error("MD5: cannot copy a digest");
    return *this;
}

void Md5::Update(std::span<const std::uint8_t> bytes) { Update(bytes.data(), bytes.size()); }

void Md5::Update(const void* bytes, std::size_t count) {
    // An empty update is skipped, so a null pointer with a count of 0 never reaches OpenSSL.
    if (count != 0) EVP_DigestUpdate(context_, bytes, count);
}

Md5Digest Md5::Finish() {
    Md5Digest digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_, digest.data(), &length);
    // Resetting right after the final step means the next Update begins a new message.
    Start(context_);
    return digest;
}

Md5Digest Md5Of(std::span<const std::uint8_t> bytes) {
    Md5 md5;
    md5.Update(bytes);
    return md5.Finish();
}

}  // namespace skarvel::par2
