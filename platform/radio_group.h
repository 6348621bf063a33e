#pragma once

#include <QGroupBox>
#include <QString>

class QButtonGroup;
class QVBoxLayout;

namespace platform {

// A framed box of radio buttons in one column, with the selected item as an index (-1: none).
// `itemClicked` follows every change of the selection, whether the mouse, the keyboard or
// setItemIndex made it; so a handler connected after the preselection does not see that one.
class RadioGroup : public QGroupBox {
    Q_OBJECT
  public:
    explicit RadioGroup(QWidget* parent = nullptr);

    void addItem(const QString& text);
    int count() const;
    int itemIndex() const;
    void setItemIndex(int index);

  signals:
    // An exception from a handler of this signal is reported where the change arrives.
    void itemClicked();

  private:
    QButtonGroup* buttons_;
    QVBoxLayout* column_;
};

}  // namespace platform
