#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace jet {

// Writes `bytes` to a temporary file beside `target` and moves it into place, so that the
// target is either untouched or complete. Without `overwrite` an existing target is left alone
// and jet::Error is thrown. On every failure the temporary file is removed.
void writeFileInPlace(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                      bool overwrite);

}  // namespace jet
