#include "platform/bitmap_file.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "system/byteorder/byte_order.h"

namespace platform {
namespace {

// A picture file beyond this size is not read at all.
constexpr qint64 kLargestBitmapFile = 256 * 1024 * 1024;
// Nor is a picture that would take more memory than this once decoded (Qt's own reader stops at
// the same figure).
constexpr std::int64_t kLargestDecodedBytes = 128 * 1024 * 1024;

constexpr std::int64_t kFileHeaderSize = 14;
constexpr std::int64_t kCoreHeaderSize = 12;  // the old OS/2 form with 16-bit sizes
constexpr std::int64_t kInfoHeaderSize = 40;

// Compression codes of the info header.
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;

bool KnownDepth(std::uint32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// What the headers of a bitmap file say, once they have been found consistent with the file.
struct BitmapLayout {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool topDown = false;
    std::uint32_t bits = 0;
    std::uint32_t compression = kRgb;
    std::int64_t pixelOffset = 0;
    std::int64_t rowBytes = 0;  // uncompressed forms only
};

// `head` holds the first bytes of the file (at least up to the end of the info header's fields
// when the file is that long), `size` the size of the whole file.
std::optional<BitmapLayout> CompleteLayout(const QByteArray& head, std::int64_t size) {
    const QByteArray& bytes = head;
    if (bytes.size() < kFileHeaderSize + 4 || bytes[0] != 'B' || bytes[1] != 'M') {
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    BitmapLayout layout;
    layout.pixelOffset = byteorder::loadU32(data + 10);
    const std::int64_t headerSize = byteorder::loadU32(data + kFileHeaderSize);
    // Only the fields of the classic 40-byte header are read; later versions extend it.
    if (kFileHeaderSize + headerSize > size ||
        kFileHeaderSize + std::min(headerSize, kInfoHeaderSize) > bytes.size()) {
        return std::nullopt;
    }

    std::int64_t declaredDataSize = 0;
    if (headerSize == kCoreHeaderSize) {
        layout.width = byteorder::loadU16(data + 18);
        layout.height = byteorder::loadU16(data + 20);
        layout.bits = byteorder::loadU16(data + 24);
    } else if (headerSize >= kInfoHeaderSize) {
        layout.width = std::int32_t(byteorder::loadU32(data + 18));
        const std::int64_t height = std::int32_t(byteorder::loadU32(data + 22));
        layout.topDown = height < 0;
        layout.height = std::abs(height);
        layout.bits = byteorder::loadU16(data + 28);
        layout.compression = byteorder::loadU32(data + 30);
        declaredDataSize = byteorder::loadU32(data + 34);
    } else {
        return std::nullopt;
    }
    if (layout.width <= 0 || layout.height <= 0 || !KnownDepth(layout.bits)) return std::nullopt;
    if (layout.width * layout.height * 4 > kLargestDecodedBytes) return std::nullopt;
    if (layout.pixelOffset < kFileHeaderSize + headerSize || layout.pixelOffset > size) {
        return std::nullopt;
    }

    std::int64_t needed = 0;
    if (layout.compression == kRgb || layout.compression == kBitFields) {
        layout.rowBytes = (layout.width * layout.bits + 31) / 32 * 4;
        needed = layout.rowBytes * layout.height;
    } else if ((layout.compression == kRle8 && layout.bits == 8) ||
               (layout.compression == kRle4 && layout.bits == 4)) {
        // Run-length data has no size of its own; the header must state it.
        if (declaredDataSize == 0) return std::nullopt;
        needed = declaredDataSize;
    } else {
        return std::nullopt;  // JPEG, PNG or unknown compressions: not something we can draw
    }
    if (needed > size - layout.pixelOffset) return std::nullopt;
    return layout;
}

// Plain 24- and 32-bit pictures, by far the most common kind, are decoded here rather than by
// Qt's general reader, which takes several times as long; the picture is read while the window
// is being created. A pixel is stored blue, green, red (and an unused fourth byte, which the
// system's own drawing ignores too), so four bytes read as one little-endian number are already
// 0x??RRGGBB.
bool DecodesItself(const BitmapLayout& layout) {
    return layout.compression == kRgb && (layout.bits == 24 || layout.bits == 32);
}

void DecodeRow(const std::uint8_t* source, QRgb* target, const BitmapLayout& layout) {
    const std::int64_t step = layout.bits / 8;
    // The last pixel of a 24-bit row may end the buffer: it is read byte by byte.
    const std::int64_t wholeWords = step == 4 ? layout.width : layout.width - 1;
    for (std::int64_t x = 0; x < wholeWords; ++x, source += step) {
        std::uint32_t word;
        std::memcpy(&word, source, sizeof word);
        if constexpr (std::endian::native != std::endian::little) word = qFromLittleEndian(word);
        target[x] = word | 0xFF000000u;
    }
    if (wholeWords < layout.width) target[wholeWords] = qRgb(source[2], source[1], source[0]);
}

// Reads the pixel rows a few at a time through one small buffer: a buffer as large as the file
// would cost as much again in fresh memory as the picture itself.
QImage ReadRows(QFile& file, const BitmapLayout& layout) {
    QImage image(int(layout.width), int(layout.height), QImage::Format_RGB32);
    if (image.isNull() || !file.seek(layout.pixelOffset)) return {};
    constexpr std::int64_t kChunkBytes = 64 * 1024;
    const std::int64_t rowsPerChunk = std::max<std::int64_t>(1, kChunkBytes / layout.rowBytes);
    QByteArray chunk(qsizetype(rowsPerChunk * layout.rowBytes), Qt::Uninitialized);
    for (std::int64_t first = 0; first < layout.height; first += rowsPerChunk) {
        const std::int64_t rows = std::min(rowsPerChunk, layout.height - first);
        const qint64 wanted = rows * layout.rowBytes;
        if (file.read(chunk.data(), wanted) != wanted) return {};  // the file changed meanwhile
        for (std::int64_t r = 0; r < rows; ++r) {
            const std::int64_t fileRow = first + r;
            const std::int64_t y = layout.topDown ? fileRow : layout.height - 1 - fileRow;
            DecodeRow(
                reinterpret_cast<const std::uint8_t*>(chunk.constData()) + r * layout.rowBytes,
                reinterpret_cast<QRgb*>(image.scanLine(int(y))), layout);
        }
    }
    return image;
}

}  // namespace

bool BitmapDataComplete(const QByteArray& bytes) {
    return CompleteLayout(bytes, bytes.size()).has_value();
}

bool ReadBitmapFile(const QString& path, QImage& image) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestBitmapFile) return false;
    constexpr qint64 kHeadBytes = kFileHeaderSize + kInfoHeaderSize;
    const QByteArray head = file.read(kHeadBytes);
    const std::optional<BitmapLayout> layout = CompleteLayout(head, file.size());
    if (!layout) return false;
    QImage decoded;
    if (DecodesItself(*layout)) {
        decoded = ReadRows(file, *layout);
    } else if (!file.seek(0) || !decoded.loadFromData(file.readAll(), "BMP")) {
        return false;
    }
    if (decoded.isNull()) return false;
    // One conversion now keeps every later stretch over the window a plain scaled copy.
    image = decoded.format() == QImage::Format_RGB32
                ? decoded
                : decoded.convertToFormat(QImage::Format_RGB32);
    return true;
}

}  // namespace platform
