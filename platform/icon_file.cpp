#include "platform/icon_file.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <cstdint>

namespace platform {
namespace {

// Real icons are a few hundred kilobytes at most; a larger file of that name is not read.
constexpr qint64 kLargestIconFile = 16 * 1024 * 1024;

constexpr qsizetype kDirectoryHeaderSize = 6;
constexpr qsizetype kDirectoryEntrySize = 16;

std::uint32_t U16(const QByteArray& bytes, qsizetype at) {
    return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8;
}

std::uint32_t U32(const QByteArray& bytes, qsizetype at) {
    return U16(bytes, at) | U16(bytes, at + 2) << 16;
}

}  // namespace

bool IconDirectoryComplete(const QByteArray& bytes) {
    const auto size = std::int64_t(bytes.size());
    if (size < kDirectoryHeaderSize) return false;
    const std::uint32_t reserved = U16(bytes, 0);
    const std::uint32_t type = U16(bytes, 2);  // 1 = icon, 2 = cursor
    const std::int64_t count = U16(bytes, 4);
    if (reserved != 0 || type != 1 || count == 0) return false;
    if (kDirectoryHeaderSize + count * kDirectoryEntrySize > size) return false;
    for (std::int64_t i = 0; i < count; ++i) {
        const qsizetype entry = kDirectoryHeaderSize + i * kDirectoryEntrySize;
        const std::int64_t length = U32(bytes, entry + 8);
        const std::int64_t offset = U32(bytes, entry + 12);
        if (length == 0 || offset < kDirectoryHeaderSize + count * kDirectoryEntrySize ||
            offset + length > size) {
            return false;
        }
    }
    return true;
}

QIcon ReadIconFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestIconFile) return {};
    QByteArray bytes = file.readAll();
    if (!IconDirectoryComplete(bytes)) return {};

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    // A file of another kind (a PNG renamed to .ico, say) is no icon, whatever Qt could make of it.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    QIcon icon;
    const int count = reader.imageCount();
    for (int i = 0; i < count; ++i) {
        if (!reader.jumpToImage(i)) break;
        const QImage image = reader.read();
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon.availableSizes().isEmpty() ? QIcon() : icon;
}

}  // namespace platform
