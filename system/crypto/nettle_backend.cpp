// The hashes and AES from nettle (Debian's nettle-dev), on every system but Windows.
#include <nettle/aes.h>
#include <nettle/cbc.h>
#include <nettle/nettle-meta.h>
#include <nettle/sha1.h>
#include <nettle/sha2.h>

#include <array>
#include <cstring>
#include <stdexcept>

#include "system/crypto/crypto_common.h"

namespace crypto {

// ---- hashes

namespace {

const nettle_hash& hashDescriptor(HashAlgorithm algorithm) {
    switch (algorithm) {
        case HashAlgorithm::Sha1:
            return nettle_sha1;
        case HashAlgorithm::Sha256:
            return nettle_sha256;
        case HashAlgorithm::Sha384:
            return nettle_sha384;
        case HashAlgorithm::Sha512:
            return nettle_sha512;
    }
    throw std::invalid_argument("unknown hash algorithm");
}

}  // namespace

struct Hash::State {
    const nettle_hash* hash;
    union {
        sha1_ctx sha1;
        sha256_ctx sha256;
        sha512_ctx sha512;  // SHA-384 too
    } context;
};

Hash::Hash(HashAlgorithm algorithm) : algorithm_(algorithm), state_(std::make_unique<State>()) {
    state_->hash = &hashDescriptor(algorithm);
    state_->hash->init(&state_->context);
}

Hash::Hash(Hash&&) noexcept = default;
Hash& Hash::operator=(Hash&&) noexcept = default;
Hash::~Hash() = default;

void Hash::update(std::span<const std::uint8_t> bytes) {
    state_->hash->update(&state_->context, bytes.size(), bytes.data());
}

Digest Hash::finish() {
    Digest digest;
    digest.size = state_->hash->digest_size;
    // nettle's digest functions start the next message themselves.
    state_->hash->digest(&state_->context, digest.size, digest.bytes.data());
    return digest;
}

// ---- AES

namespace {

union AesContext {
    aes128_ctx aes128;
    aes192_ctx aes192;
    aes256_ctx aes256;
};

const nettle_cipher& aesDescriptor(std::size_t keySize) {
    switch (keySize) {
        case 16:
            return nettle_aes128;
        case 24:
            return nettle_aes192;
        default:
            return nettle_aes256;
    }
}

}  // namespace

struct Aes::State {
    const nettle_cipher* cipher;
    AesContext encryptKey;
    AesContext decryptKey;
};

Aes::Aes(AesMode mode, std::span<const std::uint8_t> key)
    : mode_(mode), state_(std::make_unique<State>()) {
    checkAesKey(key);
    state_->cipher = &aesDescriptor(key.size());
    state_->cipher->set_encrypt_key(&state_->encryptKey, key.data());
    state_->cipher->set_decrypt_key(&state_->decryptKey, key.data());
}

Aes::Aes(Aes&&) noexcept = default;
Aes& Aes::operator=(Aes&&) noexcept = default;
Aes::~Aes() = default;

void Aes::decrypt(std::span<const std::uint8_t> iv, std::span<std::uint8_t> data) const {
    checkAesData(mode_, iv, data.size());
    if (mode_ == AesMode::Ecb) {
        state_->cipher->decrypt(&state_->decryptKey, data.size(), data.data(), data.data());
        return;
    }
    std::array<std::uint8_t, kAesBlockSize> chain;  // cbc_decrypt moves it along
    std::memcpy(chain.data(), iv.data(), chain.size());
    cbc_decrypt(&state_->decryptKey, state_->cipher->decrypt, kAesBlockSize, chain.data(),
                data.size(), data.data(), data.data());
}

void Aes::encrypt(std::span<const std::uint8_t> iv, std::span<std::uint8_t> data) const {
    checkAesData(mode_, iv, data.size());
    if (mode_ == AesMode::Ecb) {
        state_->cipher->encrypt(&state_->encryptKey, data.size(), data.data(), data.data());
        return;
    }
    std::array<std::uint8_t, kAesBlockSize> chain;
    std::memcpy(chain.data(), iv.data(), chain.size());
    cbc_encrypt(&state_->encryptKey, state_->cipher->encrypt, kAesBlockSize, chain.data(),
                data.size(), data.data(), data.data());
}

}  // namespace crypto
