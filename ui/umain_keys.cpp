// Key routing: the window sees Space, Left, Right and F5 before any control.
#include <QKeyEvent>
#include <QWidget>

#include "platform/handler_guard.h"
#include "platform/keys.h"
#include "ui/umain.h"

// Installed on the application: a key press addressed to any widget of this window is handed
// to FormKeyDown and consumed, so a focused control can never take it first, and each press
// (every auto-repeat included) acts exactly once. Presses meant for other windows, such as a
// message box or the mode dialog, pass untouched. An operation that fails is reported here, and
// the key still counts as handled.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this) return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    std::uint16_t key = platform::VirtualKeyFromQtKey(keyEvent->key());
    platform::RunHandler([&] { FormKeyDown(this, key, keyEvent->modifiers()); });
    return true;
}

void TfrmMain::FormKeyDown(QObject*, std::uint16_t& Key, Qt::KeyboardModifiers) {
    switch (Key) {
        case platform::VK_SPACE_KEY:
            ToggleAnswer(this);
            break;
        case platform::VK_LEFT_KEY:
            PrevQuestion(this);
            break;
        case platform::VK_RIGHT_KEY:
            NextQuestion(this);
            break;
        case platform::VK_F5_KEY:
            ChangeMode(this);
            break;
        default:
            break;
    }
}
