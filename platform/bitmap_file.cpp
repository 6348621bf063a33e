#include "platform/bitmap_file.h"

#include <QFile>
#include <cstdint>
#include <cstdlib>

namespace platform {
namespace {

// A picture file beyond this size is not read at all; the largest picture Qt would decode
// (its allocation limit) is far smaller.
constexpr qint64 kLargestBitmapFile = 256 * 1024 * 1024;

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;  // the old OS/2 form with 16-bit sizes
constexpr std::uint32_t kInfoHeaderSize = 40;

// Compression codes of the info header.
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;

std::uint32_t U16(const QByteArray& bytes, qsizetype at) {
    return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8;
}

std::uint32_t U32(const QByteArray& bytes, qsizetype at) {
    return U16(bytes, at) | U16(bytes, at + 2) << 16;
}

bool KnownDepth(std::uint32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

bool BitmapDataComplete(const QByteArray& bytes) {
    const auto size = std::int64_t(bytes.size());
    if (size < kFileHeaderSize + 4 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    const std::int64_t pixelOffset = U32(bytes, 10);
    const std::int64_t headerSize = U32(bytes, kFileHeaderSize);
    if (kFileHeaderSize + headerSize > size) return false;

    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bits = 0;
    std::uint32_t compression = kRgb;
    std::int64_t declaredDataSize = 0;
    if (headerSize == kCoreHeaderSize) {
        width = U16(bytes, 18);
        height = U16(bytes, 20);
        bits = U16(bytes, 24);
    } else if (headerSize >= kInfoHeaderSize) {
        width = std::int32_t(U32(bytes, 18));
        height = std::abs(std::int64_t(std::int32_t(U32(bytes, 22))));  // negative: top down
        bits = U16(bytes, 28);
        compression = U32(bytes, 30);
        declaredDataSize = U32(bytes, 34);
    } else {
        return false;
    }
    if (width <= 0 || height <= 0 || !KnownDepth(bits)) return false;
    if (pixelOffset < kFileHeaderSize + headerSize || pixelOffset > size) return false;

    std::int64_t needed = 0;
    if (compression == kRgb || compression == kBitFields) {
        const std::int64_t rowBytes = (width * bits + 31) / 32 * 4;
        needed = rowBytes * height;
    } else if ((compression == kRle8 && bits == 8) || (compression == kRle4 && bits == 4)) {
        // Run-length data has no size of its own; the header must state it.
        if (declaredDataSize == 0) return false;
        needed = declaredDataSize;
    } else {
        return false;  // JPEG, PNG or unknown compressions: not something we can draw
    }
    return needed <= size - pixelOffset;
}

bool ReadBitmapFile(const QString& path, QImage& image) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestBitmapFile) return false;
    const QByteArray bytes = file.readAll();
    if (!BitmapDataComplete(bytes)) return false;
    QImage decoded;
    if (!decoded.loadFromData(bytes, "BMP") || decoded.isNull()) return false;
    // One conversion now keeps every later stretch over the window a plain scaled copy.
    image = decoded.convertToFormat(QImage::Format_RGB32);
    return true;
}

}  // namespace platform
