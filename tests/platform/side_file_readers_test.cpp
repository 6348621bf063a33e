// The readers of the two optional side files: a bitmap counts only when all of its pixel data is
// in the file, and an icon only when it is an icon file that holds at least one image.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/bitmap_file.h"
#include "platform/icon_file.h"
#include "tests/support/encoded_image.h"

namespace {

QImage Gradient(int width, int height, QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, 90));
    }
    return image;
}

void PutU32(QByteArray& bytes, int at, quint32 value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

// A bitmap of 24 or 32 bits written by hand, top down when `height` is negative, with a header
// of the given size (12: the old core header; 40 the classic one; 124 the latest); its pixel
// bytes are a pattern.
QByteArray HandMadeBitmap(int width, int height, int bits = 24, int headerSize = 40) {
    const int rows = height < 0 ? -height : height;
    const int stride = (width * bits / 8 + 3) / 4 * 4;
    const bool core = headerSize == 12;
    QByteArray bytes(14 + headerSize + stride * rows, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutU32(bytes, 2, quint32(bytes.size()));
    PutU32(bytes, 10, quint32(14 + headerSize));
    PutU32(bytes, 14, quint32(headerSize));
    if (core) {
        bytes[18] = char(width);
        bytes[20] = char(height);
        bytes[22] = 1;
        bytes[24] = char(bits);
    } else {
        PutU32(bytes, 18, quint32(width));
        PutU32(bytes, 22, quint32(height));
        bytes[26] = 1;
        bytes[28] = char(bits);
    }
    for (int i = 14 + headerSize; i < bytes.size(); ++i) bytes[i] = char((i * 37) % 251);
    return bytes;
}

// An RLE8 bitmap whose header states the size of its run-length data.
QByteArray RunLengthBitmap(quint32 declaredSize, bool withEnd) {
    QByteArray bytes(14 + 40 + 256 * 4, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutU32(bytes, 10, quint32(bytes.size()));
    PutU32(bytes, 14, 40);
    PutU32(bytes, 18, 4);
    PutU32(bytes, 22, 2);
    bytes[26] = 1;
    bytes[28] = 8;
    PutU32(bytes, 30, 1);  // RLE8
    PutU32(bytes, 34, declaredSize);
    // Row 0: four pixels of colour 1; end of line; row 1 the same; end of bitmap.
    const char runs[] = {4, 1, 0, 0, 4, 1, 0, 0, 0, 1};
    bytes.append(runs, withEnd ? 10 : 6);
    return bytes;
}

// An icon file of one 32-bit image written by hand: directory, bitmap header (its height counting
// the mask rows too), colour rows bottom up, then the mask. `alpha` gives each pixel's alpha;
// the mask marks every third pixel transparent whatever the alpha says.
QByteArray HandMadeIcon(int width, int height, int (*alpha)(int x, int y)) {
    const int maskRowBytes = (width + 31) / 32 * 4;
    const int imageBytes = 40 + height * (width * 4 + maskRowBytes);
    QByteArray bytes(6 + 16 + imageBytes, '\0');
    bytes[2] = 1;  // an icon
    bytes[4] = 1;  // one image
    bytes[6] = char(width), bytes[7] = char(height);
    bytes[6 + 4] = 1, bytes[6 + 6] = 32;
    PutU32(bytes, 6 + 8, quint32(imageBytes));
    PutU32(bytes, 6 + 12, 22);
    PutU32(bytes, 22, 40);
    PutU32(bytes, 22 + 4, quint32(width));
    PutU32(bytes, 22 + 8, quint32(2 * height));
    bytes[22 + 12] = 1, bytes[22 + 14] = 32;
    int at = 22 + 40;
    for (int row = 0; row < height; ++row) {
        const int y = height - 1 - row;
        for (int x = 0; x < width; ++x, at += 4) {
            bytes[at] = char(x * 9), bytes[at + 1] = char(y * 13), bytes[at + 2] = char(x + y);
            bytes[at + 3] = char(alpha(x, y));
        }
    }
    for (int row = 0; row < height; ++row, at += maskRowBytes) {
        for (int x = 0; x < width; x += 3)
            bytes[at + x / 8] = char(bytes[at + x / 8] | (0x80 >> (x % 8)));
    }
    return bytes;
}

}  // namespace

class SideFileReadersTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir folder_;

    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = folder_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
        file.write(bytes);
        return path;
    }

  private slots:
    void bitmapAcceptance_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QSize>("size");

        const QByteArray rgb = testsupport::EncodedImage(Gradient(37, 23), "BMP");
        const QByteArray indexed = testsupport::EncodedImage(
            Gradient(37, 23).convertToFormat(QImage::Format_Indexed8), "BMP");
        const QByteArray mono =
            testsupport::EncodedImage(Gradient(37, 23).convertToFormat(QImage::Format_Mono), "BMP");
        QTest::newRow("24-bit, complete") << rgb << true << QSize(37, 23);
        QTest::newRow("8-bit with palette") << indexed << true << QSize(37, 23);
        QTest::newRow("1-bit") << mono << true << QSize(37, 23);
        QTest::newRow("top down") << HandMadeBitmap(9, -4) << true << QSize(9, 4);
        QTest::newRow("bottom up by hand") << HandMadeBitmap(9, 4) << true << QSize(9, 4);
        QTest::newRow("run-length, complete") << RunLengthBitmap(10, true) << true << QSize(4, 2);

        QTest::newRow("last byte missing") << rgb.left(rgb.size() - 1) << false << QSize(0, 0);
        QTest::newRow("half the rows missing") << rgb.left(rgb.size() / 2) << false << QSize(0, 0);
        QTest::newRow("header only") << rgb.left(54) << false << QSize(0, 0);
        QTest::newRow("file header only") << rgb.left(14) << false << QSize(0, 0);
        QTest::newRow("empty") << QByteArray() << false << QSize(0, 0);
        QTest::newRow("run-length, data cut") << RunLengthBitmap(10, false) << false << QSize(0, 0);
        QTest::newRow("run-length, no size") << RunLengthBitmap(0, true) << false << QSize(0, 0);
        QByteArray farOffset = rgb;
        PutU32(farOffset, 10, quint32(rgb.size() + 100));
        QTest::newRow("pixel offset past the end") << farOffset << false << QSize(0, 0);
        QByteArray taller = rgb;
        PutU32(taller, 22, 24);  // one row more than the file holds
        QTest::newRow("height one row too large") << taller << false << QSize(0, 0);
        QByteArray hugeWidth = rgb;
        PutU32(hugeWidth, 18, 0x7FFFFFFF);
        QTest::newRow("absurd width") << hugeWidth << false << QSize(0, 0);
        QTest::newRow("PNG named .bmp")
            << testsupport::EncodedImage(Gradient(37, 23), "PNG") << false << QSize(0, 0);
        QTest::newRow("text") << QByteArray("BM is not a picture, just text.") << false
                              << QSize(0, 0);
    }

    void bitmapAcceptance() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, loads);
        QFETCH(QSize, size);
        QCOMPARE(platform::BitmapDataComplete(bytes), loads);
        QImage image;
        QCOMPARE(platform::ReadBitmapFile(Write(QStringLiteral("bg_poetry.bmp"), bytes), image),
                 loads);
        QCOMPARE(image.size(), size);  // a failed load leaves the image alone
    }

    void bitmapPixelsSurviveTheLoad() {
        const QImage original = Gradient(37, 23);
        QImage image;
        QVERIFY(platform::ReadBitmapFile(
            Write(QStringLiteral("g.bmp"), testsupport::EncodedImage(original, "BMP")), image));
        QCOMPARE(image.pixel(36, 22), original.pixel(36, 22));
        QCOMPARE(image.pixel(0, 0), original.pixel(0, 0));
    }

    // Plain 24- and 32-bit pictures are decoded by our own loop; they must come out pixel for
    // pixel as Qt's reader decodes them.
    void trueColourMatchesQtsReader_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("24-bit, odd width, written by Qt")
            << testsupport::EncodedImage(Gradient(37, 23), "BMP");
        QTest::newRow("24-bit, bottom up") << HandMadeBitmap(13, 7);
        QTest::newRow("24-bit, top down") << HandMadeBitmap(13, -7);
        QTest::newRow("24-bit, rows without padding") << HandMadeBitmap(12, 7);
        QTest::newRow("24-bit, version 5 header") << HandMadeBitmap(9, 4, 24, 124);
        QTest::newRow("32-bit, bottom up") << HandMadeBitmap(5, 6, 32);
        QTest::newRow("32-bit, top down") << HandMadeBitmap(5, -6, 32);
        QTest::newRow("24-bit, core header") << HandMadeBitmap(6, 5, 24, 12);
    }

    void trueColourMatchesQtsReader() {
        QFETCH(QByteArray, bytes);
        QImage ours;
        QVERIFY(platform::ReadBitmapFile(Write(QStringLiteral("p.bmp"), bytes), ours));
        QImage qts;
        QVERIFY(qts.loadFromData(bytes, "BMP"));
        QCOMPARE(ours, qts.convertToFormat(QImage::Format_RGB32));
    }

    void missingBitmapFails() {
        QImage image(3, 3, QImage::Format_RGB32);
        QVERIFY(!platform::ReadBitmapFile(folder_.filePath(QStringLiteral("none.bmp")), image));
        QCOMPARE(image.size(), QSize(3, 3));
    }

    void shippedPictureIsComplete() {
        QImage image;
        QVERIFY(platform::ReadBitmapFile(QStringLiteral(VARNELO_DATA_DIR "/bg_poetry.bmp"), image));
        QCOMPARE(image.size(), QSize(550, 620));
    }

    void iconAcceptance_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("usable");

        QFile shipped(QStringLiteral(VARNELO_DATA_DIR "/Quillmere.ico"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        const QByteArray ico = shipped.readAll();
        const QByteArray small =
            testsupport::EncodedImage(Gradient(32, 32, QImage::Format_ARGB32), "ICO");
        QTest::newRow("shipped icon") << ico << true;
        QTest::newRow("one image written by Qt") << small << true;
        QTest::newRow("last byte missing") << ico.left(ico.size() - 1) << false;
        QTest::newRow("directory only") << ico.left(6 + 4 * 16) << false;
        QTest::newRow("cut inside the directory") << ico.left(20) << false;
        QTest::newRow("empty") << QByteArray() << false;
        QByteArray cursor = small;
        cursor[2] = 2;
        QTest::newRow("cursor, not icon") << cursor << false;
        QByteArray none = small;
        none[4] = 0;
        QTest::newRow("no images") << none << false;
        QByteArray garbled = small;
        for (int i = 6 + 16; i < garbled.size(); ++i) garbled[i] = char(0xA5);
        QTest::newRow("image data garbled") << garbled << false;
        QTest::newRow("PNG named .ico")
            << testsupport::EncodedImage(Gradient(32, 32), "PNG") << false;
        QTest::newRow("bitmap named .ico")
            << testsupport::EncodedImage(Gradient(32, 32), "BMP") << false;
    }

    void iconAcceptance() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, usable);
        const QIcon icon = platform::ReadIconFile(Write(QStringLiteral("Quillmere.ico"), bytes));
        QCOMPARE(!icon.isNull(), usable);
        QCOMPARE(!icon.availableSizes().isEmpty(), usable);
    }

    void shippedIconHasEverySize() {
        const QIcon icon =
            platform::ReadIconFile(QStringLiteral(VARNELO_DATA_DIR "/Quillmere.ico"));
        QCOMPARE(icon.availableSizes(),
                 (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(256, 256)}));
    }

    // Images are decoded when a size is asked for: each size of the file comes back as drawn,
    // a size in between is scaled down from the next larger image, a larger one is the largest.
    void iconGivesEachSize() {
        const QString path = QStringLiteral(VARNELO_DATA_DIR "/Quillmere.ico");
        const QIcon icon = platform::ReadIconFile(path);
        QImageReader reader(path, "ico");
        for (int index = 0; index < 4; ++index) {
            QVERIFY(reader.jumpToImage(index));
            // Premultiplied on both sides: a pixmap keeps no colour under a transparent pixel.
            const auto format = QImage::Format_ARGB32_Premultiplied;
            const QImage drawn = reader.read().convertToFormat(format);
            QCOMPARE(icon.pixmap(drawn.size()).toImage().convertToFormat(format), drawn);
        }
        QCOMPARE(icon.pixmap(QSize(24, 24)).size(), QSize(24, 24));
        QCOMPARE(icon.pixmap(QSize(512, 512)).size(), QSize(256, 256));
        QCOMPARE(icon.actualSize(QSize(40, 40)), QSize(40, 40));
    }

    // Icons of 32 bits with alpha are decoded by our own loop (the common form, read without
    // loading Qt's icon plugin); every icon must come out as Qt's reader decodes it.
    void iconImagesMatchQtsReader_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("alpha of every value, mask disagreeing")
            << HandMadeIcon(16, 16, [](int x, int y) { return (x * 16 + y * 7) % 256; });
        QTest::newRow("width not a multiple of 32, not square")
            << HandMadeIcon(20, 12, [](int x, int) { return x < 10 ? 255 : 40; });
        QTest::newRow("alpha zero throughout: the mask decides")
            << HandMadeIcon(16, 16, [](int, int) { return 0; });
        QTest::newRow("written by Qt")
            << testsupport::EncodedImage(Gradient(32, 32, QImage::Format_ARGB32), "ICO");
    }

    void iconImagesMatchQtsReader() {
        QFETCH(QByteArray, bytes);
        const QIcon icon = platform::ReadIconFile(Write(QStringLiteral("i.ico"), bytes));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "ico");
        const auto format = QImage::Format_ARGB32_Premultiplied;
        const QImage drawn = reader.read().convertToFormat(format);
        QVERIFY(!drawn.isNull());
        QCOMPARE(icon.pixmap(drawn.size()).toImage().convertToFormat(format), drawn);
    }

    void missingIconIsNull() {
        QVERIFY(platform::ReadIconFile(folder_.filePath(QStringLiteral("none.ico"))).isNull());
        // Qt's own icon claims a missing file is an icon; the reader must not.
        QVERIFY(!QIcon(folder_.filePath(QStringLiteral("none.ico"))).isNull());
    }
};

QTEST_MAIN(SideFileReadersTest)
#include "side_file_readers_test.moc"
