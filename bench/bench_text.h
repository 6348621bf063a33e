#pragma once

// The benches' question texts: deterministic pseudo-random ideographs from the common CJK block.
#include <cstdint>
#include <string>

class TextMaker {
  public:
    std::u16string cjk(std::size_t count) {
        std::u16string s;
        for (std::size_t i = 0; i < count; ++i)
            s.push_back(static_cast<char16_t>(0x4E00 + next() % 0x5000));
        return s;
    }
    std::uint32_t next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }

  private:
    std::uint32_t state_ = 20240601;
};
