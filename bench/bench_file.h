#pragma once

// The benches' bank files, written plainly: a bench needs no care for interruptions.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <span>

inline void writeBenchFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    std::FILE* out = std::fopen(file.string().c_str(), "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
        std::fclose(out) != 0) {
        std::cerr << "cannot write " << file << "\n";
        std::exit(1);
    }
}
