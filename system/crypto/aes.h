#pragma once

// AES with 128-, 192- and 256-bit keys, in ECB and CBC mode, without padding: what Office
// encryption uses for the pages of a database. The work is the system's: nettle on Linux,
// Windows' own CNG on Windows (see CMakeLists.txt).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace crypto {

inline constexpr std::size_t kAesBlockSize = 16;

enum class AesMode { Ecb, Cbc };

// True for the key lengths AES takes: 16, 24 or 32 bytes.
constexpr bool isAesKeySize(std::size_t bytes) { return bytes == 16 || bytes == 24 || bytes == 32; }

// One key, its schedule made once. Throws std::invalid_argument for a key of another length or
// data that is not whole blocks (callers check what a file declares first), crypto::Error when
// the system's cryptography fails.
class Aes {
  public:
    Aes(AesMode mode, std::span<const std::uint8_t> key);
    Aes(Aes&&) noexcept;
    Aes& operator=(Aes&&) noexcept;
    ~Aes();

    // In place. `iv` is kAesBlockSize bytes in CBC mode and empty in ECB mode.
    void decrypt(std::span<const std::uint8_t> iv, std::span<std::uint8_t> data) const;
    void encrypt(std::span<const std::uint8_t> iv, std::span<std::uint8_t> data) const;

  private:
    struct State;  // the backend's key
    AesMode mode_;
    std::unique_ptr<State> state_;
};

}  // namespace crypto
