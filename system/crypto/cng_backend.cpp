// The hashes and AES from Windows' own CNG (bcrypt.dll), on Windows: no library of ours to
// ship, and the system's vetted code.
// bcrypt.h builds on the types of windows.h.
// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on

#include <array>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <string>

#include "system/crypto/crypto_common.h"
#include "system/crypto/crypto_error.h"

namespace crypto {

namespace {

void check(NTSTATUS status, const char* call) {
    if (BCRYPT_SUCCESS(status)) return;
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
    throw Error(std::string("系统的加密功能出错：") + call + " 返回 " + code);
}

// An algorithm provider, opened once for the whole run: opening one is the slow part of CNG,
// and a key or a hash is made for every page of some encryptions.
class Provider {
  public:
    Provider(const wchar_t* algorithm, const wchar_t* chainingMode) {
        check(BCryptOpenAlgorithmProvider(&handle_, algorithm, nullptr, 0),
              "BCryptOpenAlgorithmProvider");
        if (chainingMode == nullptr) return;
        const auto size = static_cast<ULONG>((std::wcslen(chainingMode) + 1) * sizeof(wchar_t));
        const NTSTATUS status = BCryptSetProperty(
            handle_, BCRYPT_CHAINING_MODE,
            reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(chainingMode)), size, 0);
        if (!BCRYPT_SUCCESS(status)) BCryptCloseAlgorithmProvider(handle_, 0);
        check(status, "BCryptSetProperty");
    }
    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;
    ~Provider() { BCryptCloseAlgorithmProvider(handle_, 0); }

    BCRYPT_ALG_HANDLE handle() const { return handle_; }

  private:
    BCRYPT_ALG_HANDLE handle_ = nullptr;
};

BCRYPT_ALG_HANDLE hashProvider(HashAlgorithm algorithm) {
    switch (algorithm) {
        case HashAlgorithm::Sha1: {
            static const Provider sha1(BCRYPT_SHA1_ALGORITHM, nullptr);
            return sha1.handle();
        }
        case HashAlgorithm::Sha256: {
            static const Provider sha256(BCRYPT_SHA256_ALGORITHM, nullptr);
            return sha256.handle();
        }
        case HashAlgorithm::Sha384: {
            static const Provider sha384(BCRYPT_SHA384_ALGORITHM, nullptr);
            return sha384.handle();
        }
        case HashAlgorithm::Sha512: {
            static const Provider sha512(BCRYPT_SHA512_ALGORITHM, nullptr);
            return sha512.handle();
        }
    }
    throw std::invalid_argument("unknown hash algorithm");
}

BCRYPT_ALG_HANDLE aesProvider(AesMode mode) {
    if (mode == AesMode::Ecb) {
        static const Provider ecb(BCRYPT_AES_ALGORITHM, BCRYPT_CHAIN_MODE_ECB);
        return ecb.handle();
    }
    static const Provider cbc(BCRYPT_AES_ALGORITHM, BCRYPT_CHAIN_MODE_CBC);
    return cbc.handle();
}

// CNG takes lengths as ULONG; the data handed in here is pages and short fields.
ULONG length(std::size_t size) {
    if (size > 0x7FFFFFFF) throw std::invalid_argument("too much data for one CNG call");
    return static_cast<ULONG>(size);
}

}  // namespace

// ---- hashes

struct Hash::State {
    BCRYPT_HASH_HANDLE handle = nullptr;
    ~State() {
        if (handle) BCryptDestroyHash(handle);
    }
};

Hash::Hash(HashAlgorithm algorithm) : algorithm_(algorithm), state_(std::make_unique<State>()) {
    // Reusable: finishing a message starts the next one (Windows 8 and later).
    check(BCryptCreateHash(hashProvider(algorithm), &state_->handle, nullptr, 0, nullptr, 0,
                           BCRYPT_HASH_REUSABLE_FLAG),
          "BCryptCreateHash");
}

Hash::Hash(Hash&&) noexcept = default;
Hash& Hash::operator=(Hash&&) noexcept = default;
Hash::~Hash() = default;

void Hash::update(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    check(BCryptHashData(state_->handle, const_cast<PUCHAR>(bytes.data()), length(bytes.size()), 0),
          "BCryptHashData");
}

Digest Hash::finish() {
    Digest digest;
    digest.size = digestSize(algorithm_);
    check(BCryptFinishHash(state_->handle, digest.bytes.data(), length(digest.size), 0),
          "BCryptFinishHash");
    return digest;
}

// ---- AES

struct Aes::State {
    BCRYPT_KEY_HANDLE key = nullptr;
    ~State() {
        if (key) BCryptDestroyKey(key);
    }
};

namespace {

// The key one CBC call works with: a fresh copy, so that nothing of an earlier call's chaining
// carries over. Windows starts every call from the IV it is given; wine's CNG goes on from where
// the last call stopped when the IV is the same as that call's (a page decrypted twice in a row).
class CallKey {
  public:
    explicit CallKey(BCRYPT_KEY_HANDLE key) {
        check(BCryptDuplicateKey(key, &handle_, nullptr, 0, 0), "BCryptDuplicateKey");
    }
    CallKey(const CallKey&) = delete;
    CallKey& operator=(const CallKey&) = delete;
    ~CallKey() { BCryptDestroyKey(handle_); }

    BCRYPT_KEY_HANDLE handle() const { return handle_; }

  private:
    BCRYPT_KEY_HANDLE handle_ = nullptr;
};

}  // namespace

Aes::Aes(AesMode mode, std::span<const std::uint8_t> key)
    : mode_(mode), state_(std::make_unique<State>()) {
    checkAesKey(key);
    check(BCryptGenerateSymmetricKey(aesProvider(mode), &state_->key, nullptr, 0,
                                     const_cast<PUCHAR>(key.data()), length(key.size()), 0),
          "BCryptGenerateSymmetricKey");
}

Aes::Aes(Aes&&) noexcept = default;
Aes& Aes::operator=(Aes&&) noexcept = default;
Aes::~Aes() = default;

namespace {

// BCryptDecrypt and BCryptEncrypt, which take the same arguments.
using CngCipherCall = NTSTATUS(WINAPI*)(BCRYPT_KEY_HANDLE, PUCHAR, ULONG, VOID*, PUCHAR, ULONG,
                                        PUCHAR, ULONG, ULONG*, ULONG);

void applyInPlace(CngCipherCall call, const char* name, BCRYPT_KEY_HANDLE stateKey,
                  std::span<const std::uint8_t> iv, std::span<std::uint8_t> data) {
    if (data.empty()) return;
    ULONG done = 0;
    if (iv.empty()) {
        check(call(stateKey, data.data(), length(data.size()), nullptr, nullptr, 0, data.data(),
                   length(data.size()), &done, 0),
              name);
        return;
    }
    std::array<std::uint8_t, kAesBlockSize> chain;  // CNG moves it along
    std::memcpy(chain.data(), iv.data(), chain.size());
    const CallKey key(stateKey);
    check(call(key.handle(), data.data(), length(data.size()), nullptr, chain.data(),
               length(chain.size()), data.data(), length(data.size()), &done, 0),
          name);
}

}  // namespace

void Aes::decrypt(std::span<const std::uint8_t> iv, std::span<std::uint8_t> data) const {
    checkAesData(mode_, iv, data.size());
    applyInPlace(BCryptDecrypt, "BCryptDecrypt", state_->key, iv, data);
}

void Aes::encrypt(std::span<const std::uint8_t> iv, std::span<std::uint8_t> data) const {
    checkAesData(mode_, iv, data.size());
    applyInPlace(BCryptEncrypt, "BCryptEncrypt", state_->key, iv, data);
}

}  // namespace crypto
