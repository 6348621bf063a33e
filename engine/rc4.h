#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace jet {

// RC4 stream cipher. Jet uses it twice: with a fixed key to obscure part of the header, and
// with a per-page key for encoded databases. Encrypting and decrypting are the same operation.
class Rc4 {
  public:
    explicit Rc4(std::span<const std::uint8_t> key) {
        for (int i = 0; i < 256; ++i) s_[i] = static_cast<std::uint8_t>(i);
        std::uint8_t j = 0;
        for (int i = 0; i < 256; ++i) {
            j = static_cast<std::uint8_t>(j + s_[i] + key[i % key.size()]);
            std::swap(s_[i], s_[j]);
        }
    }

    void apply(std::span<std::uint8_t> data) {
        for (auto& byte : data) {
            i_ = static_cast<std::uint8_t>(i_ + 1);
            j_ = static_cast<std::uint8_t>(j_ + s_[i_]);
            std::swap(s_[i_], s_[j_]);
            byte ^= s_[static_cast<std::uint8_t>(s_[i_] + s_[j_])];
        }
    }

  private:
    std::array<std::uint8_t, 256> s_{};
    std::uint8_t i_ = 0;
    std::uint8_t j_ = 0;
};

// Applies RC4 with a 4-byte key taken little-endian from `key` to `data`.
inline void rc4Apply32(std::uint32_t key, std::span<std::uint8_t> data) {
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(key >> 8),
        static_cast<std::uint8_t>(key >> 16), static_cast<std::uint8_t>(key >> 24)};
    Rc4 rc4(bytes);
    rc4.apply(data);
}

}  // namespace jet
