#pragma once

// Message digests for reading encrypted databases. The work is the system's: nettle on Linux,
// Windows' own CNG on Windows (see CMakeLists.txt); this interface is all the engine sees.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace crypto {

// The hashes Office encryption names that both systems provide.
enum class HashAlgorithm { Sha1, Sha256, Sha384, Sha512 };

inline constexpr std::size_t kMaxDigestSize = 64;

// Bytes of the algorithm's digest: 20, 32, 48 or 64.
std::size_t digestSize(HashAlgorithm algorithm);

struct Digest {
    std::array<std::uint8_t, kMaxDigestSize> bytes{};
    std::size_t size = 0;

    std::span<const std::uint8_t> view() const { return {bytes.data(), size}; }
};

// A running hash. finish() ends the message and starts the next one, so that one object hashes
// many short messages (a password hash iterated 100 000 times) without being made again.
// Throws crypto::Error when the system's cryptography fails.
class Hash {
  public:
    explicit Hash(HashAlgorithm algorithm);
    Hash(Hash&&) noexcept;
    Hash& operator=(Hash&&) noexcept;
    ~Hash();

    HashAlgorithm algorithm() const { return algorithm_; }
    void update(std::span<const std::uint8_t> bytes);
    Digest finish();

  private:
    struct State;  // the backend's context
    HashAlgorithm algorithm_;
    std::unique_ptr<State> state_;
};

}  // namespace crypto
