#include "ui/umain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>

#include "platform/application.h"
#include "platform/fonts.h"
#include "platform/label.h"
#include "platform/panel.h"
#include "quiz/mode_choice.h"

namespace {

const QString kTitle = QStringLiteral("Varnelo诗词问答");
constexpr int kClientWidth = 550;
constexpr int kClientHeight = 620;
constexpr QRgb kWindowColor = 0x7DDDEF;
constexpr QRgb kBorderStripColor = 0x5A627A;
constexpr int kBorderStripHeight = 6;

platform::Panel* MakeBorderStrip(QWidget* window, int top) {
    auto* strip = new platform::Panel(window);
    strip->setGeometry(0, top, kClientWidth, kBorderStripHeight);
    strip->setColor(QColor::fromRgb(kBorderStripColor));
    strip->setBevelOuter(platform::Bevel::None);
    strip->setBevelInner(platform::Bevel::None);
    strip->setBorderWidth(0);
    return strip;
}

}  // namespace

TfrmMain::TfrmMain(const QString& sideFileFolder, const QString& bankFile)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      FSideFileFolder(sideFileFolder.isEmpty() ? platform::ExecutableFolder() : sideFileFolder),
      FBankFile(bankFile) {
    // The form description: a fixed client area, the window colour, the classic dialog font and
    // the two border strips.
    setWindowTitle(kTitle);
    setFixedSize(kClientWidth, kClientHeight);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor::fromRgb(kWindowColor));
    setPalette(colours);
    setAutoFillBackground(true);
    setFont(platform::MakeFont(QStringLiteral("MS Sans Serif"), 8, false));
    // Keys go straight to the quiz; an active input method must not compose them.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    pnlTopBorder = MakeBorderStrip(this, 0);
    pnlBottomBorder = MakeBorderStrip(this, kClientHeight - kBorderStripHeight);

    // Every key press of this window's widgets reaches FormKeyDown before any control.
    qApp->installEventFilter(this);

    // An exception that escapes creation is reported and creation finishes: the window still
    // opens, without a quiz.
    try {
        FormCreate(this);
    } catch (...) {
        platform::ReportCurrentException();
    }
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
}

TfrmMain::~TfrmMain() {
    qApp->removeEventFilter(this);
    FormDestroy(this);
}

QString TfrmMain::SideFileFolder() const {
    QString folder = QDir::toNativeSeparators(FSideFileFolder);
    if (!folder.endsWith(QDir::separator())) folder += QDir::separator();
    return folder;
}

QString TfrmMain::SideFilePath(const QString& name) const { return SideFileFolder() + name; }

void TfrmMain::FormCreate(QObject*) {
    setWindowTitle(kTitle);
    try {
        LoadIconFile();
    } catch (...) {
        // A missing or unusable icon leaves the built-in one; nothing to tell the user.
    }
    FPosition = 0;
    FCurrentQuestion.clear();
    FCurrentAnswer.clear();
    FAnswerShown = false;
    FAnsweredCount = 0;
    FQuizActive = false;
    FMode = qmSequential;
    FStartID = 1;
    PrepareBackground();
    BuildInterface();
    LoadQuestions();
    StartQuiz();
    lblMode->setText(QString::fromStdString(quiz::ModeText(FMode, FStartID)));
}

void TfrmMain::FormClose(QObject*, TCloseAction& Action) { Action = caFree; }

void TfrmMain::FormDestroy(QObject*) {
    FQuestions.clear();
    FQuestionCount = 0;
    FOrder.clear();
    FOrder.shrink_to_fit();
    FOrderCount = 0;
    FBackground.reset();
}

void TfrmMain::paintEvent(QPaintEvent*) { FormPaint(this); }

void TfrmMain::closeEvent(QCloseEvent* event) {
    TCloseAction action = caHide;
    FormClose(this, action);
    // FormClose always answers caFree; the main window closes and is freed, which ends the
    // program.
    if (action == caFree) setAttribute(Qt::WA_DeleteOnClose);
    event->accept();
}
