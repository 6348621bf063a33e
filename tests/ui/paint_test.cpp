// The window's own drawing read back from a grab: the background picture or its fallback colour
// in every margin and gap, the inset frame and the corner marks; and the icon from the side file
// or the one built into the program.
#include <QApplication>
#include <QtTest>

#include "tests/support/encoded_image.h"
#include "ui/builtin_icon.h"
#include "window_fixture.h"
#include "window_probe.h"

namespace {

constexpr QRgb kFallback = 0xF5EBDC;
constexpr QRgb kWindowColour = 0x7DDDEF;
constexpr QRgb kFrame = 0x96385C;
constexpr QRgb kMark = 0x692844;
constexpr QRgb kBorderStrip = 0x5A627A;
constexpr int W = 550;
constexpr int H = 620;

QRgb At(const QImage& grab, int x, int y) { return grab.pixel(x, y) & 0xFFFFFF; }

QString Hex(QRgb colour) {
    return QStringLiteral("#%1").arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

// Points of the client area that no control covers, away from the frame and the marks: the
// left and right margins at several heights and the gaps between the bands.
const QList<QPoint> kOpenBackground = {
    {12, 40},  {12, 300},  {12, 590},  {537, 40},  {537, 300}, {537, 590},
    {100, 98}, {275, 169}, {400, 325}, {275, 463}, {100, 600}, {450, 605},
};

// Pixels of the frame and the corner marks, with the colour each must carry.
struct Stroke {
    const char* what;
    QPoint at;
    QRgb colour;
};
const QList<Stroke> kStrokes = {
    {"frame, left edge", {4, 100}, kFrame},
    {"frame, left edge near the bottom", {4, 600}, kFrame},
    {"frame, right edge", {W - 5, 100}, kFrame},
    {"frame, right edge near the bottom", {W - 5, 600}, kFrame},
    {"top edge lies under the top strip", {100, 4}, kBorderStrip},
    {"bottom edge lies under the bottom strip", {100, H - 5}, kBorderStrip},
    {"top-left mark, corner", {8, 8}, kMark},
    {"top-left mark, down arm", {8, 27}, kMark},
    {"top-left mark, right arm", {27, 8}, kMark},
    {"top-right mark, corner", {W - 9, 8}, kMark},
    {"top-right mark, down arm", {W - 9, 27}, kMark},
    {"top-right mark, left arm", {W - 28, 8}, kMark},
    {"bottom-left mark, corner", {8, H - 9}, kMark},
    {"bottom-left mark, up arm", {8, H - 28}, kMark},
    {"bottom-left mark, right arm", {27, H - 9}, kMark},
    {"bottom-right mark, corner", {W - 9, H - 9}, kMark},
    {"bottom-right mark, up arm", {W - 9, H - 28}, kMark},
    {"bottom-right mark, left arm", {W - 28, H - 9}, kMark},
};

// A picture unlike the window in size and aspect (5 times narrower, 10 times lower), with a
// band of its own colour along each edge and grey inside.
constexpr QRgb kLeftBand = 0xC00000;
constexpr QRgb kRightBand = 0x0000C0;
constexpr QRgb kTopBand = 0x00A000;
constexpr QRgb kBottomBand = 0xC0C000;
constexpr QRgb kInside = 0x808080;
QImage BandedPicture() {
    QImage picture(110, 62, QImage::Format_RGB32);
    picture.fill(kInside);
    for (int y = 0; y < 62; ++y) {
        for (int x = 0; x < 110; ++x) {
            if (y < 2) picture.setPixel(x, y, kTopBand);
            if (y >= 60) picture.setPixel(x, y, kBottomBand);
            if (x < 2) picture.setPixel(x, y, kLeftBand);
            if (x >= 108) picture.setPixel(x, y, kRightBand);
        }
    }
    return picture;
}

}  // namespace

class PaintTest : public QObject {
    Q_OBJECT

  private:
    BoxRecorder boxes_;

    // A window over a small bank whose folder holds `picture` as bg_poetry.bmp (none when empty).
    std::unique_ptr<TfrmMain> OpenWith(SideFolder& folder, const QByteArray& picture) {
        folder.writeBank(NumberedRows(3));
        if (!picture.isNull()) folder.writeBytes(QStringLiteral("bg_poetry.bmp"), picture);
        return OpenWindow(folder, boxes_);
    }

    void VerifyFallback(TfrmMain& window) {
        QVERIFY(boxes_.boxes.isEmpty());
        const QImage grab = window.grab().toImage();
        QCOMPARE(grab.size(), QSize(W, H));
        for (const QPoint& p : kOpenBackground) {
            QVERIFY2(At(grab, p.x(), p.y()) == kFallback,
                     qPrintable(QStringLiteral("(%1,%2) is %3")
                                    .arg(p.x())
                                    .arg(p.y())
                                    .arg(Hex(At(grab, p.x(), p.y())))));
        }
    }

  private slots:
    void noPictureShowsTheFallbackColour() {
        SideFolder folder;
        auto window = OpenWith(folder, QByteArray());
        QVERIFY(window);
        VerifyFallback(*window);
    }

    void unusablePictureShowsTheFallbackSilently_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray bitmap = testsupport::EncodedImage(BandedPicture(), "BMP");
        QTest::newRow("text") << QByteArray("not a picture at all\n");
        QTest::newRow("PNG") << testsupport::EncodedImage(BandedPicture(), "PNG");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("truncated pixel data") << bitmap.left(bitmap.size() * 2 / 3);
        QTest::newRow("last byte missing") << bitmap.left(bitmap.size() - 1);
    }

    void unusablePictureShowsTheFallbackSilently() {
        QFETCH(QByteArray, bytes);
        SideFolder folder;
        auto window = OpenWith(folder, bytes);
        QVERIFY(window);
        VerifyFallback(*window);
    }

    void frameAndMarks_data() {
        QTest::addColumn<bool>("withPicture");
        QTest::newRow("over the fallback") << false;
        QTest::newRow("over a picture") << true;
    }

    void frameAndMarks() {
        QFETCH(bool, withPicture);
        SideFolder folder;
        auto window = OpenWith(
            folder, withPicture ? testsupport::EncodedImage(BandedPicture(), "BMP") : QByteArray());
        QVERIFY(window);
        const QImage grab = window->grab().toImage();
        for (const Stroke& stroke : kStrokes) {
            QVERIFY2(At(grab, stroke.at.x(), stroke.at.y()) == stroke.colour,
                     qPrintable(QStringLiteral("%1 at (%2,%3) is %4")
                                    .arg(QLatin1String(stroke.what))
                                    .arg(stroke.at.x())
                                    .arg(stroke.at.y())
                                    .arg(Hex(At(grab, stroke.at.x(), stroke.at.y())))));
        }
        // The frame is one pixel wide: its neighbours on either side are background.
        QVERIFY(At(grab, 3, 300) != kFrame && At(grab, 5, 300) != kFrame);
        QVERIFY(At(grab, W - 6, 300) != kFrame && At(grab, W - 4, 300) != kFrame);
        // The marks end 20 pixels from their corner points and do not reach the middle.
        QVERIFY(At(grab, 8, 40) != kMark && At(grab, 40, 8) != kMark);
        QVERIFY(At(grab, W - 9, H - 40) != kMark && At(grab, W - 40, H - 9) != kMark);
    }

    void pictureIsStretchedEdgeToEdge() {
        SideFolder folder;
        auto window = OpenWith(folder, testsupport::EncodedImage(BandedPicture(), "BMP"));
        QVERIFY(window);
        QVERIFY(boxes_.boxes.isEmpty());
        const QImage grab = window->grab().toImage();
        const struct {
            QPoint at;
            QRgb colour;
        } expected[] = {
            {{1, 300}, kLeftBand},       // the picture's first columns at the client's left edge
            {{W - 2, 300}, kRightBand},  // its last columns at the right edge
            {{300, 8}, kTopBand},        // its first rows just under the top strip
            {{300, 607}, kBottomBand},   // its last rows just above the bottom strip
            {{17, 300}, kInside},       {{533, 300}, kInside},
            {{400, 325}, kInside},      {{275, 585}, kInside},
        };
        for (const auto& [at, colour] : expected) {
            QVERIFY2(At(grab, at.x(), at.y()) == colour,
                     qPrintable(QStringLiteral("(%1,%2) is %3, expected %4")
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(Hex(At(grab, at.x(), at.y())), Hex(colour))));
        }
        for (const QPoint& p : kOpenBackground) {
            QVERIFY(At(grab, p.x(), p.y()) != kFallback && At(grab, p.x(), p.y()) != kWindowColour);
        }
    }

    void shippedPictureFillsTheWindow() {
        SideFolder folder;
        QFile shipped(QFINDTESTDATA("../../data/bg_poetry.bmp"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        const QByteArray bytes = shipped.readAll();
        auto window = OpenWith(folder, bytes);
        QVERIFY(window);
        QImage picture;
        QVERIFY(picture.loadFromData(bytes, "BMP"));
        const QImage grab = window->grab().toImage();
        for (const QPoint& p : kOpenBackground) {
            QCOMPARE(Hex(At(grab, p.x(), p.y())), Hex(picture.pixel(p) & 0xFFFFFF));  // 1:1
        }
    }

    // After FormDestroy has released the bitmap a paint draws no background, only the frame and
    // the marks over the window's own colour.
    void paintAfterReleaseDrawsFrameOnly() {
        SideFolder folder;
        auto window = OpenWith(folder, QByteArray());
        QVERIFY(window);
        window->FormDestroy(window.get());
        QVERIFY(!TfrmMainProbe(*window).hasBackground());
        const QImage grab = window->grab().toImage();
        QCOMPARE(Hex(At(grab, 12, 300)), Hex(kWindowColour));
        QCOMPARE(Hex(At(grab, 4, 300)), Hex(kFrame));
        QCOMPARE(Hex(At(grab, 8, 8)), Hex(kMark));
    }

    void icon_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("fromSideFile");
        QImage green(32, 32, QImage::Format_ARGB32);
        green.fill(0xFF00FF00);
        const QByteArray ico = testsupport::EncodedImage(green, "ICO");
        QTest::newRow("no file") << QByteArray() << false;
        QTest::newRow("usable icon") << ico << true;
        QTest::newRow("text named .ico") << QByteArray("no icon") << false;
        QTest::newRow("truncated icon") << ico.left(ico.size() - 10) << false;
        QTest::newRow("PNG named .ico") << testsupport::EncodedImage(green, "PNG") << false;
    }

    void icon() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, fromSideFile);
        SideFolder folder;
        if (!bytes.isNull()) folder.writeBytes(QStringLiteral("Quillmere.ico"), bytes);
        QApplication::setWindowIcon(QIcon());
        auto window = OpenWith(folder, QByteArray());
        QVERIFY(window);
        QVERIFY(boxes_.boxes.isEmpty());
        const QIcon builtIn = ui::BuiltInIcon();
        QCOMPARE(builtIn.availableSizes(),
                 (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(256, 256)}));
        for (const QIcon& shown : {QApplication::windowIcon(), window->windowIcon()}) {
            if (fromSideFile) {
                QCOMPARE(shown.availableSizes(), QList<QSize>{QSize(32, 32)});
                QCOMPARE(shown.pixmap(32, 32).toImage().pixel(16, 16), 0xFF00FF00u);
            } else {
                QCOMPARE(shown.availableSizes(), builtIn.availableSizes());
                QCOMPARE(shown.pixmap(48, 48).toImage(), builtIn.pixmap(48, 48).toImage());
            }
        }
    }
};

QTEST_MAIN(PaintTest)
#include "paint_test.moc"
