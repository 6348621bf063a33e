#include "window_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QtTest>

#include "tests/support/temp_database.h"
#include "varnelo_config.h"

BoxRecorder::BoxRecorder() {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, &BoxRecorder::poll);
}

void CheckSingleErrorBox(const BoxRecorder& boxes, const QString& caption, const QString& text) {
    QCOMPARE(boxes.boxes.size(), 1);
    const SeenBox& box = boxes.boxes.front();
    QCOMPARE(box.caption, caption);
    QCOMPARE(box.text, text);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttonCount, 1);
    QVERIFY(box.parentless);
}

void BoxRecorder::poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    SeenBox seen;
    seen.caption = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttonCount = static_cast<int>(box->buttons().size());
    seen.parentless = box->parentWidget() == nullptr;
    boxes.append(seen);
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
        ok->click();
    } else {
        box->reject();
    }
}

SideFolder::SideFolder() { QVERIFY(dir_.isValid()); }

std::u16string ProgramPassword() {
    return QString::fromUtf8(varnelo::config::kDatabasePassword).toStdU16String();
}

void SideFolder::writeBank(const std::vector<BankRow>& rows) {
    writeBankWithPassword(rows, ProgramPassword());
}

void SideFolder::writeBankWithPassword(const std::vector<BankRow>& rows,
                                       const std::u16string& password) {
    writeBankFile(QStringLiteral("db21.mdb"), rows, password);
}

void SideFolder::writeBankFile(const QString& name, const std::vector<BankRow>& rows,
                               const std::u16string& password) {
    jet::NewTable table;
    table.name = u"questions";
    const bool textIds = !rows.empty() && std::holds_alternative<std::u16string>(rows[0].id);
    table.columns = {{u"ID", textIds ? jet::ColumnType::Text : jet::ColumnType::Long, 50},
                     {u"QUESTION", jet::ColumnType::Memo},
                     {u"ANSWER", jet::ColumnType::Memo}};
    for (const BankRow& row : rows) table.rows.push_back({row.id, row.question, row.answer});
    jet::WriteOptions options;
    options.password = password;
    testsupport::writeDatabase(filePath(name).toStdU16String(), table, options);
}

void SideFolder::writeTable(const jet::NewTable& table) {
    jet::WriteOptions options;
    options.password = ProgramPassword();
    testsupport::writeDatabase(filePath(QStringLiteral("db21.mdb")).toStdU16String(), table,
                               options);
}

void SideFolder::writeBytes(const QString& name, const QByteArray& bytes) {
    QFile file(filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

std::vector<BankRow> NumberedRows(int count, int firstId, int step) {
    std::vector<BankRow> rows;
    for (int i = 1; i <= count; ++i) {
        rows.push_back({std::int64_t{firstId + (i - 1) * step},
                        QStringLiteral("问题%1").arg(i).toStdU16String(),
                        QStringLiteral("答案%1").arg(i).toStdU16String()});
    }
    return rows;
}

std::unique_ptr<TfrmMain> OpenWindow(const SideFolder& folder, BoxRecorder& boxes) {
    boxes.start();
    auto window = std::make_unique<TfrmMain>(folder.path());
    boxes.stop();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
    return window;
}

NumberedQuiz::NumberedQuiz(int questions) {
    folder.writeBank(NumberedRows(questions));
    window = OpenWindow(folder, boxes);
}

std::unique_ptr<TfrmMain> OpenActiveWindow(const SideFolder& folder, BoxRecorder& boxes) {
    auto window = OpenWindow(folder, boxes);
    if (!window) return nullptr;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) return nullptr;
    return window;
}
