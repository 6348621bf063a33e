#include "window_probe.h"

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
