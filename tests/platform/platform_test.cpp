// The Qt layer: panel drawing, label rules, clicks, cursors, accessibility, fonts, the
// application object's report box.
#include <QAccessible>
#include <QFontInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>
#include <stdexcept>

#include "platform/application.h"
#include "platform/fonts.h"
#include "platform/keys.h"
#include "platform/label.h"
#include "platform/message_box.h"
#include "platform/panel.h"
#include "platform/password_edit.h"
#include "tests/support/modal_dialog.h"

using platform::Bevel;
using platform::Label;
using platform::MaskedForReaders;
using platform::Panel;
using platform::PasswordEdit;
using platform::VerticalLayout;

namespace {

const QRgb kLight = platform::kBevelHighlight;
const QRgb kDark = platform::kBevelShadow;
const QRgb kWhite = 0xFFFFFF;

QRgb PixelAt(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

QImage Grab(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// First and last rows holding a pixel that differs from `background`; (-1, -1) when none.
QPair<int, int> InkRows(const QImage& image, QRgb background) {
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (PixelAt(image, x, y) != (background & 0xFFFFFF)) {
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

bool InkInColumn(const QImage& image, int x, QRgb background) {
    for (int y = 0; y < image.height(); ++y) {
        if (PixelAt(image, x, y) != (background & 0xFFFFFF)) return true;
    }
    return false;
}

// A white host with one label on it, the way the window's panels carry theirs.
struct LabelHost {
    QWidget host;
    Label* label;
    LabelHost(int width, int height, const QString& text) {
        host.setFixedSize(width, height);
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, Qt::white);
        host.setPalette(palette);
        host.setAutoFillBackground(true);
        label = new Label(&host);
        label->setGeometry(0, 0, width, height);
        label->setFont(platform::MakeFont(QStringLiteral("楷体_GB2312"), 16, true));
        label->setFontColor(Qt::black);
        label->setText(text);
    }
    QImage grab() { return Grab(&host); }
};

// Counts the mouse events a widget receives, to prove that a test really produced them.
class EventCounter : public QObject {
  public:
    QMap<QEvent::Type, int> counts;
    bool eventFilter(QObject*, QEvent* event) override {
        ++counts[event->type()];
        return false;
    }
};

}  // namespace

class PlatformTest : public QObject {
    Q_OBJECT
  private slots:
    void panelBevels_data();
    void panelBevels();
    void panelKeepsChildrenInPlace();

    void verticalCentringHalvesTowardsZero_data();
    void verticalCentringHalvesTowardsZero();
    void accelerator_data();
    void accelerator();
    void opacity();
    void wordWrapAndCutting();
    void labelNeverResizes();

    void clicks_data();
    void clicks();
    void doubleClickActsOnce();
    void disabledPanelRefusesClicksAndDimsCaption();
    void handCursorOnlyOverEnabledButtons();
    void accessibility();
    void passwordEditKeepsItsTextFromReaders();

    void fontPointsToPixels();
    void kaiFaceWithFallbackDrawsEveryCharacter();

    void fullStopRule_data();
    void fullStopRule();
    void reportBoxUsesApplicationTitle();
    void errorBoxShowsMarkupAsPlainText();
    void virtualKeys();
    void displayDetection();
};

void PlatformTest::panelBevels_data() {
    QTest::addColumn<int>("outer");
    QTest::addColumn<int>("inner");
    QTest::addColumn<int>("border");
    // Pixels (x, y; negative counts from the right or bottom edge) and their colours.
    QTest::addColumn<QList<QPoint>>("points");
    QTest::addColumn<QList<QRgb>>("colours");
    const QRgb fill = 0xE5EDF0;
    // Raised outer, 2-pixel border, lowered inner: the answer panel.
    QTest::newRow("raised-border2-lowered")
        << int(Bevel::Raised) << int(Bevel::Lowered) << 2
        << QList<QPoint>{{0, 0}, {-2, 0}, {-1, 0}, {0, -2}, {0, -1},  {-1, -1}, {1, 1},
                         {2, 2}, {3, 3},  {-4, 3}, {3, -4}, {-4, -4}, {4, 4},   {-5, -5}}
        << QList<QRgb>{kLight, kLight, kDark,  kLight, kDark,  kDark, fill,
                       fill,   kDark,  kLight, kLight, kLight, fill,  fill};
    // Lowered outer, no border, raised inner: a button.
    QTest::newRow("lowered-raised")
        << int(Bevel::Lowered) << int(Bevel::Raised) << 0
        << QList<QPoint>{{0, 0},  {-1, 0}, {0, -1},  {-1, -1}, {1, 1},
                         {-2, 1}, {1, -2}, {-2, -2}, {2, 2}}
        << QList<QRgb>{kDark, kLight, kLight, kLight, kLight, kDark, kDark, kDark, fill};
    QTest::newRow("flat") << int(Bevel::None) << int(Bevel::None) << 0
                          << QList<QPoint>{{0, 0}, {-1, -1}, {5, 5}}
                          << QList<QRgb>{fill, fill, fill};
}

void PlatformTest::panelBevels() {
    QFETCH(int, outer);
    QFETCH(int, inner);
    QFETCH(int, border);
    QFETCH(QList<QPoint>, points);
    QFETCH(QList<QRgb>, colours);
    Panel panel;
    panel.resize(40, 20);
    panel.setColor(QColor::fromRgb(0xE5EDF0));
    panel.setBevelOuter(Bevel(outer));
    panel.setBevelInner(Bevel(inner));
    panel.setBorderWidth(border);
    const QImage image = Grab(&panel);
    for (int i = 0; i < points.size(); ++i) {
        const int x = points[i].x() < 0 ? image.width() + points[i].x() : points[i].x();
        const int y = points[i].y() < 0 ? image.height() + points[i].y() : points[i].y();
        QCOMPARE_EQ(QString::number(PixelAt(image, x, y), 16),
                    QString::number(colours[i] & 0xFFFFFF, 16));
    }
}

void PlatformTest::panelKeepsChildrenInPlace() {
    Panel panel;
    panel.resize(100, 50);
    panel.setBevelOuter(Bevel::Raised);
    panel.setBevelInner(Bevel::Lowered);
    panel.setBorderWidth(2);
    auto* child = new Label(&panel);
    child->setGeometry(0, 6, 100, 20);
    QCOMPARE(child->geometry(), QRect(0, 6, 100, 20));
    QCOMPARE(panel.contentsRect(), panel.rect());
}

void PlatformTest::verticalCentringHalvesTowardsZero_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrap");
    QTest::newRow("button-36") << 110 << 36 << QStringLiteral("查看答案") << false;
    QTest::newRow("odd-37") << 110 << 37 << QStringLiteral("查看答案") << false;
    QTest::newRow("odd-35") << 110 << 35 << QStringLiteral("查看答案") << false;
    QTest::newRow("answer-90") << 490 << 90 << QStringLiteral("疑是地上霜") << true;
    QTest::newRow("question-wrapped")
        << 200 << 120 << QStringLiteral("床前明月光，疑是地上霜。举头望明月，低头思故乡。") << true;
    // Taller than the label: moved up by half the excess, cut at top and bottom.
    QTest::newRow("overflowing") << 80 << 41
                                 << QStringLiteral("床前明月光疑是地上霜举头望明月低头思故乡")
                                 << true;
}

void PlatformTest::verticalCentringHalvesTowardsZero() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    // The same text drawn from the top, in a label tall enough for all of it, shows where the
    // ink sits inside the text block.
    LabelHost top(width, 400, text);
    top.label->setWordWrap(wrap);
    top.label->setAlignment(Qt::AlignHCenter);
    const int blockHeight =
        QFontMetrics(top.label->font())
            .boundingRect(QRect(0, 0, width, 400), Qt::AlignHCenter | (wrap ? Qt::TextWordWrap : 0),
                          text)
            .height();
    const auto topInk = InkRows(top.grab(), kWhite);

    LabelHost centred(width, height, text);
    centred.label->setWordWrap(wrap);
    centred.label->setAlignment(Qt::AlignHCenter);
    centred.label->setVerticalLayout(VerticalLayout::Centre);
    const int offset = (height - blockHeight) / 2;
    QCOMPARE(centred.label->textTop(), offset);
    const auto ink = InkRows(centred.grab(), kWhite);
    if (offset >= 0) {
        QCOMPARE(ink.first, topInk.first + offset);
        QCOMPARE(ink.second, topInk.second + offset);
    } else {
        // Cut at both ends: ink reaches the first and the last row.
        QCOMPARE(ink.first, std::max(0, topInk.first + offset));
        QVERIFY(ink.second >= height - 3);
    }
}

void PlatformTest::accelerator_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("prefix");
    QTest::addColumn<QString>("sameAs");  // drawn like this text with the prefix off
    QTest::addColumn<bool>("identical");
    QTest::newRow("double-ampersand") << "A&&B" << true << "A&B" << true;
    QTest::newRow("prefix-off-draws-all") << "A&&B" << false << "A&&B" << true;
    QTest::newRow("underline-differs") << "&AB" << true << "AB" << false;
    QTest::newRow("no-ampersand") << "诗词" << true << "诗词" << true;
}

void PlatformTest::accelerator() {
    QFETCH(QString, text);
    QFETCH(bool, prefix);
    QFETCH(QString, sameAs);
    QFETCH(bool, identical);
    LabelHost subject(200, 40, text);
    subject.label->setShowAccelChar(prefix);
    LabelHost reference(200, 40, sameAs);
    reference.label->setShowAccelChar(false);
    QCOMPARE(subject.grab() == reference.grab(), identical);
}

void PlatformTest::opacity() {
    LabelHost opaque(60, 30, QString());
    opaque.label->setTransparent(false);
    opaque.label->setColor(QColor::fromRgb(0xE8F0F5));
    const QImage filled = opaque.grab();
    QCOMPARE(PixelAt(filled, 0, 0), QRgb(0xE8F0F5));
    QCOMPARE(PixelAt(filled, 59, 29), QRgb(0xE8F0F5));

    LabelHost transparent(60, 30, QStringLiteral("字"));
    QCOMPARE(PixelAt(transparent.grab(), 59, 29), QRgb(0xFFFFFF));
}

void PlatformTest::wordWrapAndCutting() {
    const QString longLine = QStringLiteral("白日依山尽黄河入海流欲穷千里目更上一层楼");
    LabelHost wrapped(100, 200, longLine);
    wrapped.label->setWordWrap(true);
    wrapped.label->setAlignment(Qt::AlignHCenter);
    const auto rows = InkRows(wrapped.grab(), kWhite);
    QVERIFY(rows.second - rows.first > 3 * QFontMetrics(wrapped.label->font()).height());

    LabelHost cut(100, 40, longLine);
    cut.label->setAlignment(Qt::AlignHCenter);
    const QImage image = cut.grab();
    QVERIFY(InkRows(image, kWhite).second < QFontMetrics(cut.label->font()).height());
    QVERIFY(InkInColumn(image, 0, kWhite) || InkInColumn(image, 1, kWhite));
    QVERIFY(InkInColumn(image, 99, kWhite) || InkInColumn(image, 98, kWhite));
}

void PlatformTest::labelNeverResizes() {
    LabelHost host(50, 20, QString());
    host.label->setText(QStringLiteral("一段比标签宽得多的文字，标签不会因此改变大小"));
    host.label->setFont(platform::MakeFont(QStringLiteral("楷体_GB2312"), 28, true));
    QCOMPARE(host.label->geometry(), QRect(0, 0, 50, 20));
}

void PlatformTest::clicks_data() {
    QTest::addColumn<bool>("onLabel");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<int>("expected");
    QTest::newRow("panel-same") << false << QPoint(5, 5) << 1;
    QTest::newRow("panel-released-outside") << false << QPoint(150, 5) << 0;
    QTest::newRow("label-same") << true << QPoint(60, 15) << 1;
    QTest::newRow("label-released-outside") << true << QPoint(60, 80) << 0;
}

void PlatformTest::clicks() {
    QFETCH(bool, onLabel);
    QFETCH(QPoint, release);
    QFETCH(int, expected);
    QWidget window;
    window.resize(200, 100);
    auto* panel = new Panel(&window);
    panel->setGeometry(0, 0, 110, 36);
    panel->setButton(true);
    auto* label = new Label(panel);
    label->setGeometry(20, 0, 90, 36);  // leaves the panel's left strip uncovered
    label->setText(QStringLiteral("下一题"));
    int panelClicks = 0, labelClicks = 0;
    connect(panel, &Panel::clicked, [&] { ++panelClicks; });
    connect(label, &Label::clicked, [&] { ++labelClicks; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint press = onLabel ? QPoint(60, 15) : QPoint(5, 5);
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, press);
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, release);
    QCOMPARE(onLabel ? labelClicks : panelClicks, expected);
    QCOMPARE(onLabel ? panelClicks : labelClicks, 0);
    // A right click never acts.
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, press);
    QCOMPARE(panelClicks + labelClicks, expected);
}

void PlatformTest::doubleClickActsOnce() {
    QWidget window;
    window.resize(200, 100);
    auto* panel = new Panel(&window);
    panel->setGeometry(0, 0, 110, 36);
    int clicks = 0;
    connect(panel, &Panel::clicked, [&] { ++clicks; });
    EventCounter counter;
    panel->installEventFilter(&counter);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(counter.counts.value(QEvent::MouseButtonDblClick), 1);
    QCOMPARE(clicks, 1);
}

void PlatformTest::disabledPanelRefusesClicksAndDimsCaption() {
    QWidget window;
    window.resize(200, 100);
    auto* panel = new Panel(&window);
    panel->setGeometry(0, 0, 110, 36);
    panel->setColor(QColor::fromRgb(0xDCBEA0));
    panel->setButton(true);
    auto* label = new Label(panel);
    label->setGeometry(0, 0, 110, 36);
    label->setFont(platform::MakeFont(QStringLiteral("楷体_GB2312"), 10, true));
    label->setFontColor(QColor::fromRgb(0x3C1E00));
    label->setAlignment(Qt::AlignHCenter);
    label->setVerticalLayout(VerticalLayout::Centre);
    label->setText(QStringLiteral("下一题"));
    int clicks = 0;
    connect(panel, &Panel::clicked, [&] { ++clicks; });
    connect(label, &Label::clicked, [&] { ++clicks; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage enabledLook = Grab(panel);

    panel->setEnabled(false);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(55, 18));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(clicks, 0);
    const QImage disabledLook = Grab(panel);
    // Same panel colour and bevels; only the caption is fainter.
    QCOMPARE(PixelAt(disabledLook, 0, 0), PixelAt(enabledLook, 0, 0));
    QCOMPARE(PixelAt(disabledLook, 3, 3), QRgb(0xDCBEA0));
    QVERIFY(disabledLook != enabledLook);
    int darkEnabled = 0, darkDisabled = 0;
    for (int y = 0; y < 36; ++y) {
        for (int x = 0; x < 110; ++x) {
            darkEnabled += qGray(enabledLook.pixel(x, y)) < 100;
            darkDisabled += qGray(disabledLook.pixel(x, y)) < 100;
        }
    }
    QVERIFY(darkEnabled > 20);
    QCOMPARE(darkDisabled, 0);

    // A press that was armed before the panel was disabled does not complete a click later.
    panel->setEnabled(true);
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, QPoint(55, 18));
    panel->setEnabled(false);
    panel->setEnabled(true);
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, QPoint(55, 18));
    QCOMPARE(clicks, 0);
}

void PlatformTest::handCursorOnlyOverEnabledButtons() {
    QWidget window;
    auto* plain = new Panel(&window);
    auto* button = new Panel(&window);
    button->setButton(true);
    auto* caption = new Label(button);
    QCOMPARE(plain->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(caption->cursor().shape(), Qt::PointingHandCursor);  // takes its button's
    button->setEnabled(false);
    QCOMPARE(button->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(caption->cursor().shape(), Qt::ArrowCursor);
    button->setEnabled(true);
    QCOMPARE(caption->cursor().shape(), Qt::PointingHandCursor);
}

void PlatformTest::accessibility() {
    QWidget window;
    auto* button = new Panel(&window);
    button->setButton(true);
    auto* caption = new Label(button);
    caption->setText(QStringLiteral("查看&答案"));
    auto* field = new Panel(&window);
    auto* line = new Label(&window);
    line->setShowAccelChar(false);
    line->setText(QStringLiteral("A&B"));

    QAccessibleInterface* buttonInfo = QAccessible::queryAccessibleInterface(button);
    QVERIFY(buttonInfo);
    QCOMPARE(buttonInfo->role(), QAccessible::Button);
    QCOMPARE(buttonInfo->text(QAccessible::Name), QStringLiteral("查看答案"));
    QVERIFY(!buttonInfo->state().disabled);
    caption->setText(QStringLiteral("隐藏答案"));
    QCOMPARE(buttonInfo->text(QAccessible::Name), QStringLiteral("隐藏答案"));
    button->setEnabled(false);
    QVERIFY(buttonInfo->state().disabled);

    QCOMPARE(QAccessible::queryAccessibleInterface(field)->role(), QAccessible::Pane);
    QAccessibleInterface* lineInfo = QAccessible::queryAccessibleInterface(line);
    QCOMPARE(lineInfo->role(), QAccessible::StaticText);
    QCOMPARE(lineInfo->text(QAccessible::Name), QStringLiteral("A&B"));
    line->setText(QStringLiteral("答案已显示"));
    QCOMPARE(lineInfo->text(QAccessible::Name), QStringLiteral("答案已显示"));
}

// Readers are told the box is a password field, and every text change of it they are sent
// holds "*" for each character, at the place and with the cursor of the change itself.
void PlatformTest::passwordEditKeepsItsTextFromReaders() {
    QWidget window;
    auto* password = new PasswordEdit(&window);
    auto* plain = new QLineEdit(&window);
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QAccessibleInterface* info = QAccessible::queryAccessibleInterface(password);
    QCOMPARE(info->role(), QAccessible::EditableText);
    QVERIFY(info->state().passwordEdit);

    QAccessibleTextInsertEvent inserted(password, 2, QStringLiteral("秘a"));
    QAccessibleTextRemoveEvent removed(password, 0, QStringLiteral("xyz"));
    QAccessibleTextUpdateEvent updated(password, 1, QStringLiteral("old"), QStringLiteral("新"));
    updated.setCursorPosition(7);
    const auto maskedInsert = MaskedForReaders(inserted);
    const auto maskedRemove = MaskedForReaders(removed);
    const auto maskedUpdate = MaskedForReaders(updated);
    QVERIFY(maskedInsert && maskedRemove && maskedUpdate);
    const auto& insert = static_cast<const QAccessibleTextInsertEvent&>(*maskedInsert);
    QCOMPARE(insert.type(), QAccessible::TextInserted);
    QCOMPARE(insert.object(), password);
    QCOMPARE(insert.textInserted(), QStringLiteral("**"));
    QCOMPARE(insert.changePosition(), 2);
    QCOMPARE(insert.cursorPosition(), inserted.cursorPosition());
    const auto& remove = static_cast<const QAccessibleTextRemoveEvent&>(*maskedRemove);
    QCOMPARE(remove.textRemoved(), QStringLiteral("***"));
    QCOMPARE(remove.changePosition(), 0);
    const auto& update = static_cast<const QAccessibleTextUpdateEvent&>(*maskedUpdate);
    QCOMPARE(update.textRemoved(), QStringLiteral("***"));
    QCOMPARE(update.textInserted(), QStringLiteral("*"));
    QCOMPARE(update.changePosition(), 1);
    QCOMPARE(update.cursorPosition(), 7);

    // Other boxes and other events go as they are.
    QAccessibleTextInsertEvent plainInsert(plain, 0, QStringLiteral("ab"));
    QVERIFY(!MaskedForReaders(plainInsert));
    QAccessibleEvent focus(password, QAccessible::Focus);
    QVERIFY(!MaskedForReaders(focus));
}

void PlatformTest::fontPointsToPixels() {
    const QList<QPair<int, int>> sizes{{28, 37}, {18, 24}, {16, 21}, {13, 17},
                                       {12, 16}, {11, 15}, {10, 13}};
    for (const auto& [points, pixels] : sizes) {
        QFontInfo info(platform::MakeFont(QStringLiteral("楷体_GB2312"), points, false));
        QCOMPARE(info.pixelSize(), pixels);
    }
}

void PlatformTest::kaiFaceWithFallbackDrawsEveryCharacter() {
    const QFont font = platform::MakeFont(QStringLiteral("楷体_GB2312"), 18, true);
#if defined(Q_OS_LINUX)
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("AR PL UKai CN"));
#endif
    // Pinyin letters and the middle dot of the subtitle, common hanzi, and GBK hanzi that the
    // Kai face lacks: each must come out as a real glyph (index 0 is the empty box).
    const QString text = QStringLiteral("ǎ·à床前明月光卙哰唕“”（）！，");
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (quint32 index : run.glyphIndexes()) {
            QVERIFY2(index != 0, qPrintable(run.rawFont().familyName()));
            ++glyphs;
        }
    }
    QCOMPARE(glyphs, text.size());
}

void PlatformTest::fullStopRule_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "damaged"
                            << "damaged.";
    QTest::newRow("digit") << "page 12"
                           << "page 12.";
    QTest::newRow("hanzi") << "无法打开数据库"
                           << "无法打开数据库.";
    QTest::newRow("ideographic-stop") << "不是有效的密码。"
                                      << "不是有效的密码。.";
    QTest::newRow("full-stop") << "done."
                               << "done.";
    QTest::newRow("exclamation") << "oops!"
                                 << "oops!";
    QTest::newRow("parenthesis") << "(page 3)"
                                 << "(page 3)";
    QTest::newRow("comma-sorts-before") << "a,"
                                        << "a,";
    QTest::newRow("slash-sorts-after") << "a/"
                                       << "a/.";
    QTest::newRow("empty") << ""
                           << "";
}

void PlatformTest::fullStopRule() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(platform::WithFullStop(message), shown);
}

void PlatformTest::reportBoxUsesApplicationTitle() {
    platform::SetApplicationTitle(QStringLiteral("Varnelo诗词问答"));
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool parentless = false;
    testsupport::WithModalDialog(
        [] { platform::ReportException(std::runtime_error("无法打开数据库")); },
        [&](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            QVERIFY(box);
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->buttons().size();
            parentless = box->parentWidget() == nullptr;
            box->button(QMessageBox::Ok)->click();
        });
    QCOMPARE(caption, QStringLiteral("Varnelo诗词问答"));
    QCOMPARE(text, QStringLiteral("无法打开数据库."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, 1);
    QVERIFY(parentless);
}

void PlatformTest::errorBoxShowsMarkupAsPlainText() {
    Qt::TextFormat format = Qt::RichText;
    QString text;
    testsupport::WithModalDialog(
        [] {
            platform::ShowErrorBox(QStringLiteral("错误"),
                                   QStringLiteral("/tmp/<b>x</b>/db21.mdb"));
        },
        [&](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            QVERIFY(box);
            format = box->textFormat();
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        });
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(text, QStringLiteral("/tmp/<b>x</b>/db21.mdb"));
}

void PlatformTest::virtualKeys() {
    QCOMPARE(platform::VirtualKeyFromQtKey(Qt::Key_Space), 0x20);
    QCOMPARE(platform::VirtualKeyFromQtKey(Qt::Key_Left), 0x25);
    QCOMPARE(platform::VirtualKeyFromQtKey(Qt::Key_Right), 0x27);
    QCOMPARE(platform::VirtualKeyFromQtKey(Qt::Key_F5), 0x74);
    QCOMPARE(platform::VirtualKeyFromQtKey(Qt::Key_Up), 0x26);
    QCOMPARE(platform::VirtualKeyFromQtKey(Qt::Key_Shift), 0);
}

void PlatformTest::displayDetection() {
#if defined(Q_OS_LINUX)
    const QByteArray saved[] = {qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"),
                                qgetenv("QT_QPA_PLATFORM")};
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    for (const char* name : names) qunsetenv(name);
    const bool none = platform::DisplayAvailable();
    qputenv("DISPLAY", ":0");
    const bool x11 = platform::DisplayAvailable();
    qunsetenv("DISPLAY");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool chosen = platform::DisplayAvailable();
    for (int i = 0; i < 3; ++i) {
        if (saved[i].isNull()) {
            qunsetenv(names[i]);
        } else {
            qputenv(names[i], saved[i]);
        }
    }
    QVERIFY(!none);
    QVERIFY(x11);
    QVERIFY(chosen);
#else
    QVERIFY(platform::DisplayAvailable());
#endif
}

QTEST_MAIN(PlatformTest)
#include "platform_test.moc"
