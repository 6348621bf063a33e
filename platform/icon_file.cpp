#include "platform/icon_file.h"

#include <QBuffer>
#include <QFile>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "system/byteorder/byte_order.h"

namespace platform {
namespace {

// Real icons are a few hundred kilobytes at most; a larger file of that name is not read.
constexpr qint64 kLargestIconFile = 16 * 1024 * 1024;

constexpr qsizetype kDirectoryHeaderSize = 6;
constexpr qsizetype kDirectoryEntrySize = 16;

const std::uint8_t* Bytes(const QByteArray& bytes) {
    return reinterpret_cast<const std::uint8_t*>(bytes.constData());
}

// The number of images the icon directory announces.
int EntryCount(const QByteArray& bytes) { return byteorder::loadU16(Bytes(bytes) + 4); }

// The size an entry of the icon directory announces; 0 stands for 256.
QSize EntrySize(const QByteArray& bytes, int index) {
    const qsizetype entry = kDirectoryHeaderSize + index * kDirectoryEntrySize;
    const int width = std::uint8_t(bytes[entry]);
    const int height = std::uint8_t(bytes[entry + 1]);
    return QSize(width == 0 ? 256 : width, height == 0 ? 256 : height);
}

// Images of 32 bits with their own alpha, the usual form of the small sizes, are decoded here:
// Qt's icon reader is a plugin, and finding and loading it costs about a millisecond of the
// program's start-up. The entry is a bitmap without its file header whose height counts the colour
// rows and the mask rows together; rows run bottom up, each pixel blue, green, red, alpha. With
// alpha present the mask adds nothing (Qt's reader ignores it too). Any other form, and an image
// whose alpha is zero throughout (an old icon that relies on its mask), goes to Qt's reader: a
// null image here only means "not this form".
QImage DecodeAlphaBitmapEntry(const QByteArray& bytes, int index) {
    constexpr qint64 kInfoHeaderSize = 40;
    const qsizetype entry = kDirectoryHeaderSize + index * kDirectoryEntrySize;
    const std::uint8_t* data = Bytes(bytes);
    const qint64 length = byteorder::loadU32(data + entry + 8);
    // Inside the file: IconDirectoryComplete has checked every entry.
    const qint64 offset = byteorder::loadU32(data + entry + 12);
    if (length < kInfoHeaderSize || byteorder::loadU32(data + offset) != kInfoHeaderSize) return {};
    const qint64 width = qint32(byteorder::loadU32(data + offset + 4));
    const qint64 doubleHeight = qint32(byteorder::loadU32(data + offset + 8));
    const std::uint32_t bits = byteorder::loadU16(data + offset + 14);
    const std::uint32_t compression = byteorder::loadU32(data + offset + 16);
    if (width <= 0 || width > 256 || doubleHeight <= 0 || doubleHeight % 2 != 0 ||
        doubleHeight / 2 > 256 || bits != 32 || compression != 0) {
        return {};
    }
    const qint64 height = doubleHeight / 2;
    const qint64 maskRowBytes = (width + 31) / 32 * 4;
    if (kInfoHeaderSize + height * (width * 4 + maskRowBytes) > length) return {};

    QImage image(int(width), int(height), QImage::Format_ARGB32);
    if (image.isNull()) return {};
    const std::uint8_t* pixels = data + offset + kInfoHeaderSize;
    std::uint32_t alphaSeen = 0;
    for (qint64 row = 0; row < height; ++row, pixels += width * 4) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(int(height - 1 - row)));
        for (qint64 x = 0; x < width; ++x) {
            const std::uint8_t* p = pixels + 4 * x;
            line[x] = qRgba(p[2], p[1], p[0], p[3]);
            alphaSeen |= p[3];
        }
    }
    return alphaSeen != 0 ? image : QImage();
}

// Decodes image `index` of an icon file held in memory: by the loop above when it can, else
// through Qt's icon reader only (a file of another kind is never read as that kind).
QImage DecodeEntry(const QByteArray& bytes, int index) {
    if (QImage own = DecodeAlphaBitmapEntry(bytes, index); !own.isNull()) return own;
    QByteArray copy = bytes;  // shared, not copied: QBuffer only reads it
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    // A file of another kind (a PNG renamed to .ico, say) is no icon, whatever Qt makes of it.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    if (index >= reader.imageCount() || !reader.jumpToImage(index)) return {};
    return reader.read();
}

// An icon whose images are decoded from the file's bytes only when a size is first asked for:
// the window system usually wants one or two of them, and decoding the large ones is a good
// part of the program's start-up time. Every mode and state shows the same images.
class IconFileEngine final : public QIconEngine {
  public:
    IconFileEngine(QByteArray bytes, std::vector<QSize> announced)
        : bytes_(std::move(bytes)), announced_(std::move(announced)) {
        for (int i = 0; i < int(announced_.size()); ++i) bySize_.push_back(i);
        std::stable_sort(bySize_.begin(), bySize_.end(), [this](int a, int b) {
            return Area(announced_[a]) < Area(announced_[b]);
        });
    }

    // Whether at least one image decodes; tries the smallest first, the cheapest.
    bool AnyImageDecodes() {
        return std::any_of(bySize_.begin(), bySize_.end(),
                           [this](int index) { return !Decoded(index).isNull(); });
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        // The smallest image at least as large as asked for, else the largest; scaled down to
        // fit, as Qt's own icons do.
        QPixmap best;
        for (const int index : bySize_) {
            const QPixmap& candidate = Decoded(index);
            if (candidate.isNull()) continue;
            best = candidate;
            if (best.width() >= size.width() && best.height() >= size.height()) break;
        }
        if (best.isNull() || (best.width() <= size.width() && best.height() <= size.height())) {
            return best;
        }
        return best.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const QPixmap image = pixmap(rect.size(), mode, state);
        QRect target(QPoint(), image.size());
        target.moveCenter(rect.center());
        painter->drawPixmap(target, image);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return pixmap(size, mode, state).size();
    }

    // The sizes the directory announces, leaving out those already found not to decode:
    // listing them must not decode them all.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int index : bySize_) {
            const auto known = decoded_.find(index);
            if (known != decoded_.end() && known->second.isNull()) continue;
            if (!sizes.contains(announced_[index])) sizes.append(announced_[index]);
        }
        return sizes;
    }

    QIconEngine* clone() const override { return new IconFileEngine(*this); }
    QString key() const override { return QStringLiteral("VarneloIconFile"); }
    bool isNull() override { return availableSizes(QIcon::Normal, QIcon::Off).isEmpty(); }

  private:
    static int Area(const QSize& size) { return size.width() * size.height(); }

    const QPixmap& Decoded(int index) {
        auto found = decoded_.find(index);
        if (found == decoded_.end()) {
            found = decoded_.emplace(index, QPixmap::fromImage(DecodeEntry(bytes_, index))).first;
        }
        return found->second;
    }

    QByteArray bytes_;
    std::vector<QSize> announced_;  // by directory index
    std::vector<int> bySize_;       // directory indexes, smallest image first
    std::map<int, QPixmap> decoded_;
};

}  // namespace

bool IconDirectoryComplete(const QByteArray& bytes) {
    const auto size = std::int64_t(bytes.size());
    if (size < kDirectoryHeaderSize) return false;
    const std::uint8_t* data = Bytes(bytes);
    const std::uint32_t reserved = byteorder::loadU16(data + 0);
    const std::uint32_t type = byteorder::loadU16(data + 2);  // 1 = icon, 2 = cursor
    const std::int64_t count = EntryCount(bytes);
    if (reserved != 0 || type != 1 || count == 0) return false;
    if (kDirectoryHeaderSize + count * kDirectoryEntrySize > size) return false;
    for (std::int64_t i = 0; i < count; ++i) {
        const qsizetype entry = kDirectoryHeaderSize + i * kDirectoryEntrySize;
        const std::int64_t length = byteorder::loadU32(data + entry + 8);
        const std::int64_t offset = byteorder::loadU32(data + entry + 12);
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
    const QByteArray bytes = file.readAll();
    if (!IconDirectoryComplete(bytes)) return {};

    std::vector<QSize> announced;
    for (int i = 0; i < EntryCount(bytes); ++i) announced.push_back(EntrySize(bytes, i));
    auto engine = std::make_unique<IconFileEngine>(bytes, std::move(announced));
    if (!engine->AnyImageDecodes()) return {};  // an icon whose images all fail is no icon
    return QIcon(engine.release());
}

}  // namespace platform
