// The window's own drawing and its side-file pictures: the icon, and the background picture read
// once and stretched over the client area at every paint, under an inset frame and four corner
// marks.
#include <QApplication>
#include <QPainter>

#include "platform/bitmap_file.h"
#include "platform/icon_file.h"
#include "ui/builtin_icon.h"
#include "ui/umain.h"

namespace {

const QColor kFallbackColor = QColor::fromRgb(0xF5EBDC);
const QColor kFrameColor = QColor::fromRgb(0x96385C);
const QColor kCornerMarkColor = QColor::fromRgb(0x692844);
constexpr int kFrameInset = 4;
constexpr int kMarkInset = 8;  // the frame's inset plus 4
constexpr int kMarkArm = 20;

}  // namespace

void TfrmMain::LoadIconFile() {
    // The icon built into the program stays when the side file is missing or unusable. It is
    // decoded only then: decoding icons is a good part of the start-up time.
    const QIcon icon = platform::ReadIconFile(SideFilePath(QStringLiteral("Quillmere.ico")));
    QApplication::setWindowIcon(icon.isNull() ? ui::BuiltInIcon() : icon);
}

void TfrmMain::PrepareBackground() {
    // From here on the window owns the bitmap, whatever happens next.
    FBackground = std::make_unique<QImage>();
    bool loaded = false;
    try {
        loaded =
            platform::ReadBitmapFile(SideFilePath(QStringLiteral("bg_poetry.bmp")), *FBackground);
    } catch (...) {
        // Whatever went wrong with the picture, the plain colour below takes its place.
    }
    if (!loaded) {
        *FBackground = QImage(width(), height(), QImage::Format_RGB32);
        FBackground->fill(kFallbackColor);
    }
}

void TfrmMain::FormPaint(QObject*) {
    QPainter canvas(this);
    const int W = width();
    const int H = height();

    if (FBackground != nullptr && !FBackground->isNull()) {
        // Each direction scales on its own: the picture always covers the client area exactly.
        canvas.setRenderHint(QPainter::SmoothPixmapTransform);
        canvas.drawImage(QRect(0, 0, W, H), *FBackground);
    }

    canvas.setPen(QPen(kFrameColor, 1));
    canvas.setBrush(Qt::NoBrush);
    // A stroked QRect covers its right and bottom edges one pixel further than its last inner
    // pixel, so the outline runs along x = 4, y = 4, x = W - 5 and y = H - 5.
    canvas.drawRect(
        QRect(kFrameInset, kFrameInset, W - 2 * kFrameInset - 1, H - 2 * kFrameInset - 1));

    canvas.setPen(QPen(kCornerMarkColor, 2));
    const int left = kMarkInset;
    const int top = kMarkInset;
    const int right = W - kMarkInset - 1;
    const int bottom = H - kMarkInset - 1;
    const QLine marks[] = {
        {left, top, left, top + kMarkArm},         {left, top, left + kMarkArm, top},
        {right, top, right, top + kMarkArm},       {right, top, right - kMarkArm, top},
        {left, bottom, left, bottom - kMarkArm},   {left, bottom, left + kMarkArm, bottom},
        {right, bottom, right, bottom - kMarkArm}, {right, bottom, right - kMarkArm, bottom},
    };
    for (const QLine& mark : marks) canvas.drawLine(mark);
}
