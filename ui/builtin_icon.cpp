#include "ui/builtin_icon.h"

#include <QString>
#include <mutex>

#include "platform/icon_file.h"

// The resource lives in a static library, whose registration the linker would drop unless it is
// named; the macro must stand outside every namespace.
static void RegisterBuiltInIconResource() { Q_INIT_RESOURCE(builtin_icon); }

namespace ui {

QIcon BuiltInIcon() {
    static std::once_flag once;
    std::call_once(once, RegisterBuiltInIconResource);
    return platform::ReadIconFile(QStringLiteral(":/varnelo/Quillmere.ico"));
}

}  // namespace ui
