#pragma once

#include <QByteArray>
#include <cstdint>

namespace platform {

// Little-endian fields of the Windows file formats the side files use (bitmaps, icons). The
// caller has checked that the bytes are there.
inline std::uint32_t U16(const QByteArray& bytes, qsizetype at) {
    return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8;
}

inline std::uint32_t U32(const QByteArray& bytes, qsizetype at) {
    return U16(bytes, at) | U16(bytes, at + 2) << 16;
}

}  // namespace platform
