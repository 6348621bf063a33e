#include "platform/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/handler_guard.h"

namespace platform {

RadioGroup::RadioGroup(QWidget* parent)
    : QGroupBox(parent), buttons_(new QButtonGroup(this)), column_(new QVBoxLayout(this)) {
    buttons_->setExclusive(true);
    connect(buttons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        // Unchecking the old item and checking the new one are one change of selection.
        if (checked) RunHandler([this] { emit itemClicked(); });
    });
}

void RadioGroup::addItem(const QString& text) {
    auto* button = new QRadioButton(text, this);
    buttons_->addButton(button, buttons_->buttons().size());
    column_->addWidget(button);
}

int RadioGroup::count() const { return int(buttons_->buttons().size()); }

int RadioGroup::itemIndex() const { return buttons_->checkedId(); }

void RadioGroup::setItemIndex(int index) {
    if (QAbstractButton* button = buttons_->button(index)) button->setChecked(true);
}

}  // namespace platform
