#pragma once

#include <QAccessibleEvent>
#include <QLineEdit>
#include <memory>

namespace platform {

// A single-line edit box for a password: its characters drawn masked, and a screen reader told
// it is a password field and never told what was typed. Qt hands the characters typed into any
// edit box to the accessibility bridge in its text-change events, and its Linux bridge sends them
// on, so a reader would speak a password as it is typed; while a box of this kind exists, those
// events of every masked box go out masked.
class PasswordEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit PasswordEdit(QWidget* parent = nullptr);
};

// The text-change event readers are sent in place of `event` when it comes from a masked edit
// box: the same change, each character written "*" as Qt writes the box's value. Null for any
// other event, which goes as it is.
std::unique_ptr<QAccessibleEvent> MaskedForReaders(QAccessibleEvent& event);

}  // namespace platform
