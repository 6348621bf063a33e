#include "platform/password_edit.h"

#include <mutex>

namespace platform {

namespace {

QString Masked(const QString& text) { return QString(text.size(), QLatin1Char('*')); }

QAccessible::UpdateHandler previousHandler = nullptr;

void PassMasked(QAccessibleEvent* event) {
    const std::unique_ptr<QAccessibleEvent> masked = MaskedForReaders(*event);
    QAccessibleEvent* passed = masked ? masked.get() : event;
    if (previousHandler != nullptr) {
        previousHandler(passed);
        return;
    }
    // Without a handler the event goes to the platform's bridge.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(passed);
    QAccessible::installUpdateHandler(&PassMasked);
}

}  // namespace

PasswordEdit::PasswordEdit(QWidget* parent) : QLineEdit(parent) {
    setEchoMode(QLineEdit::Password);
    static std::once_flag once;
    std::call_once(once, [] { previousHandler = QAccessible::installUpdateHandler(&PassMasked); });
}

std::unique_ptr<QAccessibleEvent> MaskedForReaders(QAccessibleEvent& event) {
    const auto* edit = qobject_cast<const QLineEdit*>(event.object());
    if (edit == nullptr || edit->echoMode() == QLineEdit::Normal) return nullptr;
    std::unique_ptr<QAccessibleTextCursorEvent> masked;
    switch (event.type()) {
        case QAccessible::TextInserted: {
            const auto& inserted = static_cast<const QAccessibleTextInsertEvent&>(event);
            masked = std::make_unique<QAccessibleTextInsertEvent>(
                event.object(), inserted.changePosition(), Masked(inserted.textInserted()));
            break;
        }
        case QAccessible::TextRemoved: {
            const auto& removed = static_cast<const QAccessibleTextRemoveEvent&>(event);
            masked = std::make_unique<QAccessibleTextRemoveEvent>(
                event.object(), removed.changePosition(), Masked(removed.textRemoved()));
            break;
        }
        case QAccessible::TextUpdated: {
            const auto& updated = static_cast<const QAccessibleTextUpdateEvent&>(event);
            masked = std::make_unique<QAccessibleTextUpdateEvent>(
                event.object(), updated.changePosition(), Masked(updated.textRemoved()),
                Masked(updated.textInserted()));
            break;
        }
        default:
            return nullptr;
    }
    masked->setCursorPosition(static_cast<QAccessibleTextCursorEvent&>(event).cursorPosition());
    return masked;
}

}  // namespace platform
