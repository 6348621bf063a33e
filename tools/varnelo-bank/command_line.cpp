#include "tools/varnelo-bank/command_line.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/jet_writer.h"
#include "quiz/text_limits.h"
#include "tools/varnelo-bank/message_text.h"

namespace varnelo::bank_tool {

namespace {

struct KnownOption {
    const char* name;
    bool takesValue;
    std::array<CommandKind, 3> allowedIn;  // padded with Help
};

constexpr KnownOption kOptions[] = {
    {"--password", true, {CommandKind::Create, CommandKind::Dump, CommandKind::Check}},
    {"--password-file", true, {CommandKind::Create, CommandKind::Dump, CommandKind::Check}},
    {"--force", false, {CommandKind::Create, CommandKind::Help, CommandKind::Help}},
    {"--table", true, {CommandKind::Dump, CommandKind::Help, CommandKind::Help}},
    {"--format", true, {CommandKind::Dump, CommandKind::Help, CommandKind::Help}},
    {"--encoding", true, {CommandKind::Create, CommandKind::Help, CommandKind::Help}},
};

std::optional<CommandKind> commandNamed(const std::string& name) {
    if (name == "create") return CommandKind::Create;
    if (name == "dump") return CommandKind::Dump;
    if (name == "check") return CommandKind::Check;
    return std::nullopt;
}

const KnownOption* optionNamed(std::string_view name) {
    for (const KnownOption& option : kOptions) {
        if (name == option.name) return &option;
    }
    return nullptr;
}

UsageError usage(std::string message) {
    return {std::move(message) + "（用 varnelo-bank --help 查看用法）"};
}

}  // namespace

std::variant<CommandLine, UsageError> parseCommandLine(std::span<const std::string> args) {
    for (const std::string& arg : args) {
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") return CommandLine{};
        if (arg == "--version") {
            CommandLine version;
            version.kind = CommandKind::Version;
            return version;
        }
    }
    if (args.empty()) return usage("缺少命令：create、dump 或 check。");
    const auto kind = commandNamed(args[0]);
    if (!kind)
        return usage("未知的命令" + quoteUntrusted(args[0]) + "，应为 create、dump 或 check。");

    CommandLine command;
    command.kind = *kind;
    bool optionsEnded = false;
    bool haveFile = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            std::optional<std::string> inlineValue;
            if (const auto eq = arg.find('='); eq != std::string::npos && arg.starts_with("--")) {
                inlineValue = arg.substr(eq + 1);
                arg.resize(eq);
            }
            const KnownOption* option = optionNamed(arg);
            if (!option) return usage("未知的选项" + quoteUntrusted(arg) + "。");
            if (std::find(std::begin(option->allowedIn), std::end(option->allowedIn), *kind) ==
                std::end(option->allowedIn)) {
                return usage("选项 " + arg + " 不能用于 " + args[0] + " 命令。");
            }
            std::string value;
            if (option->takesValue) {
                if (inlineValue) {
                    value = *inlineValue;
                } else if (i + 1 < args.size()) {
                    value = args[++i];
                } else {
                    return usage("选项 " + arg + " 缺少取值。");
                }
            } else if (inlineValue) {
                return usage("选项 " + arg + " 不带取值。");
            }
            const std::string name = option->name;
            auto setOnce = [&](std::optional<std::string>& slot) -> bool {
                if (slot) return false;
                slot = value;
                return true;
            };
            bool fresh = true;
            if (name == "--password") fresh = setOnce(command.password);
            if (name == "--password-file") fresh = setOnce(command.passwordFile);
            if (name == "--table") fresh = setOnce(command.table);
            if (name == "--format") fresh = setOnce(command.format);
            if (name == "--encoding") fresh = setOnce(command.encoding);
            if (name == "--force") {
                fresh = !command.force;
                command.force = true;
            }
            if (!fresh) return usage("选项 " + arg + " 重复。");
            continue;
        }
        if (haveFile && command.kind == CommandKind::Create && !command.input) {
            command.input = arg;
            continue;
        }
        if (haveFile) return usage("多余的参数" + quoteUntrusted(arg) + "。");
        command.file = arg;
        haveFile = true;
    }
    if (!haveFile) return usage(args[0] + " 命令缺少数据库文件名。");
    if (command.password && command.passwordFile) {
        return usage("--password 和 --password-file 只能用一个。");
    }
    if (command.format && *command.format != "csv" && *command.format != "tsv") {
        return usage("--format 只能是 csv 或 tsv，不能是" + quoteUntrusted(*command.format) + "。");
    }
    if (command.encoding && *command.encoding != "utf-8" && *command.encoding != "utf-16" &&
        *command.encoding != "gb18030") {
        return usage("--encoding 只能是 utf-8、utf-16 或 gb18030，不能是" +
                     quoteUntrusted(*command.encoding) + "。");
    }
    return command;
}

std::string helpText() {
    return R"(用法：
  varnelo-bank create 题库.mdb [题目.csv] [--encoding 编码] [--password 密码] [--force]
  varnelo-bank dump 文件.mdb|文件.accdb [--table 表名] [--format tsv|csv] [--password 密码]
  varnelo-bank check 题库.mdb|题库.accdb [--password 密码]
  varnelo-bank --help
  varnelo-bank --version

create  读取 CSV 或 TSV 题目，生成 Jet 4.0 (Access 2000) 题库：表 questions，
        列 ID（长整型）、QUESTION（备注）、ANSWER（备注）。
        输入是给出的文件；不给或写 - 时读标准输入。
        第一行是标题行，列名 ID、QUESTION、ANSWER 顺序不限、不分大小写，不能有别的列。
        分隔符取标题行里的第一个制表符、分号或逗号。
        TSV（制表符分隔）按 dump 的写法读取：\N 是空值 (NULL)，\\ \t \n \r 是反斜杠、
        制表符、换行、回车，不认引号。
        CSV（逗号或分号分隔）按原样读取：以双引号开头的字段可以包含分隔符和换行，
        字段内的双引号写成两个 ""；不带引号的空字段是空值，"" 是空文本。
        编码：有 BOM 时按 BOM（UTF-8、UTF-16 LE/BE）；没有时，是有效的 UTF-8 就按 UTF-8，
        否则按 GB18030（包括 GBK，中文 Windows 上 Excel 保存的 CSV）。不是 UTF-8 时
        在标准错误上说明所用的编码。两种都读不通时，按读得更远的那种编码报告出错的行
        （UTF-8 还给出该行第几个字节）。空行跳过。
        有任何错误时逐条报告（带行号），不写文件。
        目标文件已存在时不覆盖，除非加 --force。
dump    把 Access 数据库的一个表导出为 UTF-8 文本。读得了 Access 97 到 2003 的 .mdb
        （Jet 3、Jet 4.0）和 Access 2007 到 Microsoft 365 的 .accdb（包括用密码加密的：
        RC4 CryptoAPI、标准 AES、agile AES）。
        第一行是列名，之后每条记录一行（按存储顺序）。
        TSV（默认）：空值写作 \N；字段中的 \、制表符、换行、回车写作 \\ \t \n \r。
        CSV（RFC 4180）：逗号分隔，CR LF 换行，文本都带双引号，空值是不带引号的空字段。
        两种格式都能原样读回 create。不加 --table 时列出所有用户表。
        大数 (BigInt) 写成整数，扩展日期/时间写成 YYYY-MM-DD HH:MM:SS.fffffff，
        附件、多值等复杂列写成它的整数键，计算列写成存下的值；读不出计算列的值的类型、
        或列的类型本程序不认识时，写成空字段，并在标准错误上对每个这样的列说明一次。
check   用程序自己的读取方式读题库（.mdb 或 .accdb），报告程序会遇到的问题：
        文件找不到或打不开（如密码不对），没有 questions 表或 ID、QUESTION、ANSWER 列，
        表中没有题目；
        ID 为空、为 0 或不是整数（程序改用行号），为负数或重复，问题或答案为空，
        文本含有控制字符（制表符、换行、回车以外），
        问题超过 )" +
           std::to_string(quiz::kMaxQuestionCharacters) + R"( 个字符或答案超过 )" +
           std::to_string(quiz::kMaxAnswerCharacters) +
           R"( 个字符（窗口的问题框或答案框显示不下）。
        行号按程序读入的顺序（ID 从小到大）数，也就是程序改用行号时给的编号。

选项：
  --encoding 编码        输入的编码（仅 create）：utf-8、utf-16 或 gb18030；不指定时自动判断。
  --format 格式          导出格式（仅 dump）：tsv（默认）或 csv。
  --password 密码        数据库密码：create 最多 )" +
           std::to_string(jet::kMaxPasswordLength) + R"( 个字符，空密码表示无密码；
                         dump 和 check 最多 )" +
           std::to_string(jet::kMaxOfficePasswordLength) +
           R"( 个字符（加密的 .accdb 的密码可以这么长）。
                         不指定时使用程序自己的数据库密码（构建设置 VARNELO_DB_PASSWORD）。
                         加密的 .accdb 文件用它解密；未加密的 .accdb 不需要密码。
                         注意：命令行参数会被本机其他用户看到，可改用 --password-file。
  --password-file 文件   从文件的第一行读取密码（开头可以有 UTF-8 BOM）。
  --force                覆盖已存在的文件（仅 create），保留它的权限；是符号链接时
                         替换链接指向的文件。
  --table 表名           要导出的表（仅 dump）；先按原样匹配，再不分大小写匹配。

退出码：0 成功；1 输入有误（文件、数据，或 check 发现了问题）或写出失败；2 用法错误。
)";
}

}  // namespace varnelo::bank_tool
