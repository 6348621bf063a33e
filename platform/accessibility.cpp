#include "platform/accessibility.h"

#include <QAccessibleWidget>
#include <mutex>

#include "platform/panel.h"

namespace platform {
namespace {

// The role of a panel is decided when a reader asks, since a panel becomes a button after it
// is created.
class AccessiblePanel : public QAccessibleWidget {
  public:
    explicit AccessiblePanel(Panel* panel) : QAccessibleWidget(panel, QAccessible::Pane) {}
    QAccessible::Role role() const override {
        return static_cast<const Panel*>(widget())->isButton() ? QAccessible::Button
                                                               : QAccessible::Pane;
    }
    QStringList actionNames() const override {
        if (role() == QAccessible::Button) return {pressAction()};
        return QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        auto* panel = static_cast<Panel*>(widget());
        if (name == pressAction() && panel->isButton() && panel->isEnabled()) emit panel->clicked();
    }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String("platform::Panel")) {
        return new AccessiblePanel(static_cast<Panel*>(object));
    }
    if (className == QLatin1String("platform::Label")) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StaticText);
    }
    // A stand-in of a spoken label, which takes the focus. As a client area readers speak its
    // name and then its description (a question's progress line) and nothing else; static text
    // would lose the description, and a focusable paragraph is announced as read-only.
    if (className == QLatin1String("platform::LabelVoice")) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Client);
    }
    return nullptr;
}

}  // namespace

void InstallAccessibleFactory() {
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(Factory); });
}

}  // namespace platform
