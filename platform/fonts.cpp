#include "platform/fonts.h"

#include <QStringList>
#include <mutex>

namespace platform {
namespace {

const QString kKaiFace = QStringLiteral("楷体_GB2312");

// The Kai face first; behind it a face that covers every GBK hanzi, which Qt uses glyph by
// glyph where the Kai face has none (AR PL UKai CN lacks about 2,500 of them).
QStringList KaiSubstitutes() {
#if defined(Q_OS_WIN)
    return {QStringLiteral("KaiTi"), QStringLiteral("Microsoft YaHei")};
#else
    return {QStringLiteral("AR PL UKai CN"), QStringLiteral("WenQuanYi Micro Hei")};
#endif
}

}  // namespace

void InstallFontSubstitutions() {
    static std::once_flag once;
    std::call_once(once, [] { QFont::insertSubstitutions(kKaiFace, KaiSubstitutes()); });
}

QFont MakeFont(const QString& face, int points, bool bold) {
    InstallFontSubstitutions();
    // One family, not a list: a list skips a name that exists only as a substitution.
    QFont font(face);
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

}  // namespace platform
