#include "app/command_line.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>

#include "engine/text/printable_text.h"
#include "varnelo_config.h"

namespace app {

Request RequestOf(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            return Request::Help;
        }
        if (std::strcmp(argv[i], "--version") == 0) return Request::Version;
    }
    return Request::Run;
}

const char* HelpText() {
    return "用法：varnelo [题库.mdb]\n"
           "Varnelo诗词问答：古典诗词问答卡片。不带参数时读取程序所在文件夹中的题库 db21.mdb，\n"
           "给出文件时读取该题库（先用相同的密码，打不开时询问密码）。\n"
           "窗口中：空格显示/隐藏答案，左右方向键切换题目，F5 切换答题模式。\n"
           "  -h, --help   显示本说明并退出\n"
           "  --version    显示版本并退出\n";
}

QString VersionText() {
    return QStringLiteral("varnelo %1\n").arg(QString::fromUtf8(varnelo::config::kVersion));
}

namespace {

// An argument as it may be shown on a terminal, escaped as the bank tool escapes what it quotes
// and never cut: the whole argument is what the user has to find.
QString Printable(const QString& text) {
    return QString::fromStdString(jet::printableText(text.toStdString()));
}

}  // namespace

QString BankFileArgument(const QStringList& arguments, QString& error) {
    QString bankFile;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument.size() > 1 && argument.startsWith(QLatin1Char('-'))) {
            error = QStringLiteral("未知的选项“%1”（用 varnelo --help 查看用法）")
                        .arg(Printable(argument));
            return {};
        }
        if (!bankFile.isEmpty()) {
            error =
                QStringLiteral("多余的参数“%1”：只能给出一个题库文件（用 varnelo --help 查看用法）")
                    .arg(Printable(argument));
            return {};
        }
        if (argument.isEmpty()) {
            error = QStringLiteral("题库文件名为空（用 varnelo --help 查看用法）");
            return {};
        }
        bankFile = QDir::toNativeSeparators(QFileInfo(argument).absoluteFilePath());
    }
    return bankFile;
}

}  // namespace app
