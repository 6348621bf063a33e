// Builds the controls of the main window: five areas stacked from top to bottom, each 510
// pixels wide with a 20-pixel margin either side. Bounds are fixed pixels; fonts are in points.
#include <QString>

#include "platform/fonts.h"
#include "platform/label.h"
#include "platform/panel.h"
#include "quiz/mode_choice.h"
#include "quiz/quiz_texts.h"
#include "ui/umain.h"

namespace {

using platform::Bevel;
using platform::VerticalLayout;

const QString kKaiFace = QStringLiteral("楷体_GB2312");

struct PanelLook {
    QRgb color;
    Bevel outer = Bevel::None;
    Bevel inner = Bevel::None;
    int bevelWidth = 1;
    int borderWidth = 0;
};

struct LabelLook {
    int points;
    QRgb fontColor;
    bool bold;
    Qt::Alignment alignment;
    VerticalLayout vertical = VerticalLayout::Top;
    bool wordWrap = false;
    bool showAccelChar = true;
    bool opaque = false;
    QRgb color = 0;
};

// Controls are created with their parent, which also owns them and frees them with itself.
void ApplyBounds(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(left, top, width, height);
}

void ApplyLook(platform::Panel* panel, const PanelLook& look) {
    panel->setColor(QColor::fromRgb(look.color));
    panel->setBevelOuter(look.outer);
    panel->setBevelInner(look.inner);
    panel->setBevelWidth(look.bevelWidth);
    panel->setBorderWidth(look.borderWidth);
}

// The label keeps its bounds whatever its text and font: the platform label never sizes
// itself, so the text and font come after the bounds without moving them.
void ApplyLook(platform::Label* label, const LabelLook& look, const QString& text) {
    label->setAlignment(look.alignment);
    label->setVerticalLayout(look.vertical);
    label->setWordWrap(look.wordWrap);
    label->setShowAccelChar(look.showAccelChar);
    label->setTransparent(!look.opaque);
    if (look.opaque) label->setColor(QColor::fromRgb(look.color));
    label->setText(text);
    label->setFont(platform::MakeFont(kKaiFace, look.points, look.bold));
    label->setFontColor(QColor::fromRgb(look.fontColor));
}

constexpr QRgb kButtonText = 0x3C1E00;
const LabelLook kButtonCaption{10,   kButtonText, true, Qt::AlignHCenter, VerticalLayout::Centre,
                               false};
const PanelLook kPlainField{0xF5EBDC};

// The row of buttons: four of 110 x 36 with gaps of 10, centred in the bar.
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 36;
constexpr int kButtonGap = 10;
constexpr int kButtonTop = 10;

}  // namespace

void TfrmMain::BuildInterface() {
    CreateHeader();
    CreateStatusPanel();
    CreateQuestionArea();
    CreateAnswerArea();
    CreateButtonBar();
}

void TfrmMain::CreateHeader() {
    pnlHeader = new platform::Panel(this);
    ApplyBounds(pnlHeader, 20, 10, 510, 85);
    ApplyLook(pnlHeader, kPlainField);

    lblTitle = new platform::Label(pnlHeader);
    ApplyBounds(lblTitle, 0, 8, pnlHeader->width(), 45);
    ApplyLook(lblTitle, {28, 0x8B1818, true, Qt::AlignHCenter, VerticalLayout::Top, false, false},
              QStringLiteral("Varnelo诗词问答"));

    lblSubtitle = new platform::Label(pnlHeader);
    ApplyBounds(lblSubtitle, 0, 55, pnlHeader->width(), 22);
    ApplyLook(lblSubtitle, {12, 0x662233, false, Qt::AlignHCenter},
              QStringLiteral("ǎ古典诗词·问答模式à"));
}

void TfrmMain::CreateStatusPanel() {
    pnlStatus = new platform::Panel(this);
    ApplyBounds(pnlStatus, 20, 102, 510, 64);
    ApplyLook(pnlStatus, {0xEBDDD4, Bevel::Raised, Bevel::Lowered, 1, 1});

    lblMode = new platform::Label(pnlStatus);
    ApplyBounds(lblMode, 15, 4, 230, 36);
    ApplyLook(lblMode, {12, 0x3C1E00, true, Qt::AlignLeft, VerticalLayout::Top, true},
              QString::fromStdString(quiz::ModeText(qmSequential, 1)));

    lblAnswered = new platform::Label(pnlStatus);
    ApplyBounds(lblAnswered, 360, 4, 135, 36);
    ApplyLook(lblAnswered, {12, 0x3C1E00, true, Qt::AlignRight, VerticalLayout::Top, true},
              QString::fromStdString(quiz::AnsweredText(0)));

    lblHint = new platform::Label(pnlStatus);
    ApplyBounds(lblHint, 15, 40, 480, 18);
    ApplyLook(lblHint, {11, 0x3C1E00, true, Qt::AlignHCenter}, QString());
    lblHint->setSpoken();  // the end notice
}

void TfrmMain::CreateQuestionArea() {
    lblQuestion = new platform::Label(this);
    ApplyBounds(lblQuestion, 20, 172, 510, 120);
    ApplyLook(
        lblQuestion,
        {18, 0x13458B, true, Qt::AlignHCenter, VerticalLayout::Centre, true, true, true, 0xE8F0F5},
        QString());
    lblQuestion->setSpoken();  // each new question, or the no-questions notice
    // Its size and font hold quiz::kMaxQuestionCharacters whole, as the bank tool promises.

    lblProgress = new platform::Label(this);
    ApplyBounds(lblProgress, 20, 296, 510, 26);
    ApplyLook(lblProgress, {13, 0x8B1818, true, Qt::AlignHCenter}, QString());
}

void TfrmMain::CreateAnswerArea() {
    pnlAnswer = new platform::Panel(this);
    ApplyBounds(pnlAnswer, 20, 328, 510, 130);
    ApplyLook(pnlAnswer, {0xE5EDF0, Bevel::Raised, Bevel::Lowered, 1, 2});

    lblAnswerCaption = new platform::Label(pnlAnswer);
    ApplyBounds(lblAnswerCaption, 0, 6, pnlAnswer->width(), 20);
    ApplyLook(lblAnswerCaption, {11, 0x662233, false, Qt::AlignHCenter},
              QStringLiteral("— 答案区 —"));

    lblAnswer = new platform::Label(pnlAnswer);
    ApplyBounds(lblAnswer, 10, 30, pnlAnswer->width() - 20, pnlAnswer->height() - 40);
    ApplyLook(lblAnswer, {16, 0x662233, true, Qt::AlignHCenter, VerticalLayout::Centre, true, true},
              QString());
    lblAnswer->setSpoken();  // the answer, and the hidden-answer text
    // Its size and font hold quiz::kMaxAnswerCharacters whole, as the bank tool promises.
}

void TfrmMain::CreateButtonBar() {
    pnlButtons = new platform::Panel(this);
    ApplyBounds(pnlButtons, 20, 468, 510, 110);
    ApplyLook(pnlButtons, kPlainField);

    const int rowWidth = 4 * kButtonWidth + 3 * kButtonGap;
    const int firstLeft = (pnlButtons->width() - rowWidth) / 2;  // halving towards zero
    struct Button {
        platform::Panel*& panel;
        platform::Label*& label;
        QRgb color;
        QString caption;
        void (TfrmMain::*operation)(QObject*);
    };
    const Button buttons[] = {
        {pnlPrev, lblPrev, 0xDCBEA0, QStringLiteral("上一题"), &TfrmMain::PrevQuestion},
        {pnlShowAnswer, lblShowAnswer, 0xF0D8C0, QStringLiteral("查看答案"),
         &TfrmMain::ToggleAnswer},
        {pnlNext, lblNext, 0xDCBEA0, QStringLiteral("下一题"), &TfrmMain::NextQuestion},
        {pnlSwitchMode, lblSwitchMode, 0xC8E4D4, QStringLiteral("切换模式"), &TfrmMain::ChangeMode},
    };
    int k = 0;
    for (const Button& button : buttons) {
        button.panel = new platform::Panel(pnlButtons);
        ApplyBounds(button.panel, firstLeft + k * (kButtonWidth + kButtonGap), kButtonTop,
                    kButtonWidth, kButtonHeight);
        ApplyLook(button.panel, {button.color, Bevel::Lowered, Bevel::Raised, 1, 0});
        button.panel->setButton(true);
        QObject::connect(
            button.panel, &platform::Panel::clicked, this,
            [this, op = button.operation, sender = button.panel] { (this->*op)(sender); });

        button.label = new platform::Label(button.panel);
        ApplyBounds(button.label, 0, 0, kButtonWidth, kButtonHeight);
        ApplyLook(button.label, kButtonCaption, button.caption);
        QObject::connect(
            button.label, &platform::Label::clicked, this,
            [this, op = button.operation, sender = button.label] { (this->*op)(sender); });
        ++k;
    }
}
