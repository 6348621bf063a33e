#include "window_probe.h"

#include <QImage>
#include <memory>

namespace {

// The pixels of a watched bitmap, and whom to tell when the last QImage over them goes.
struct WatchedPixels {
    std::vector<uchar> bits;
    std::function<void()> released;
};

void ReleaseWatchedPixels(void* info) {
    const std::unique_ptr<WatchedPixels> pixels(static_cast<WatchedPixels*>(info));
    pixels->released();
}

}  // namespace

void TfrmMainProbe::onBackgroundRelease(std::function<void()> released) {
    const QImage original = *w_.FBackground;
    auto* pixels = new WatchedPixels{
        std::vector<uchar>(original.constBits(), original.constBits() + original.sizeInBytes()),
        std::move(released)};
    QImage watched(pixels->bits.data(), original.width(), original.height(),
                   original.bytesPerLine(), original.format(), ReleaseWatchedPixels, pixels);
    if (!original.colorTable().isEmpty()) watched.setColorTable(original.colorTable());
    *w_.FBackground = std::move(watched);
}

QWidget* TfrmMainProbe::control(const QString& name) const {
    const std::pair<const char*, QWidget*> controls[] = {
        {"pnlTopBorder", w_.pnlTopBorder},
        {"pnlBottomBorder", w_.pnlBottomBorder},
        {"lblTitle", w_.lblTitle},
        {"lblSubtitle", w_.lblSubtitle},
        {"pnlHeader", w_.pnlHeader},
        {"pnlStatus", w_.pnlStatus},
        {"lblMode", w_.lblMode},
        {"lblAnswered", w_.lblAnswered},
        {"lblHint", w_.lblHint},
        {"lblQuestion", w_.lblQuestion},
        {"lblAnswer", w_.lblAnswer},
        {"lblProgress", w_.lblProgress},
        {"pnlAnswer", w_.pnlAnswer},
        {"lblAnswerCaption", w_.lblAnswerCaption},
        {"pnlButtons", w_.pnlButtons},
        {"pnlPrev", w_.pnlPrev},
        {"lblPrev", w_.lblPrev},
        {"pnlShowAnswer", w_.pnlShowAnswer},
        {"lblShowAnswer", w_.lblShowAnswer},
        {"pnlNext", w_.pnlNext},
        {"lblNext", w_.lblNext},
        {"pnlSwitchMode", w_.pnlSwitchMode},
        {"lblSwitchMode", w_.lblSwitchMode},
    };
    for (const auto& [controlName, widget] : controls) {
        if (name == QLatin1String(controlName)) return widget;
    }
    return nullptr;
}

platform::Label* TfrmMainProbe::label(const QString& name) const {
    return qobject_cast<platform::Label*>(control(name));
}

platform::Panel* TfrmMainProbe::panel(const QString& name) const {
    return qobject_cast<platform::Panel*>(control(name));
}
