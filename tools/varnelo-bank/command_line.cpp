#include "tools/varnelo-bank/command_line.h"

#include <algorithm>
#include <array>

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
    }
    if (args.empty()) return usage("缺少命令：create、dump 或 check。");
    const auto kind = commandNamed(args[0]);
    if (!kind) return usage("未知的命令“" + args[0] + "”，应为 create、dump 或 check。");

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
            if (!option) return usage("未知的选项“" + arg + "”。");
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
            if (name == "--force") {
                fresh = !command.force;
                command.force = true;
            }
            if (!fresh) return usage("选项 " + arg + " 重复。");
            continue;
        }
        if (haveFile) return usage("多余的参数“" + arg + "”。");
        command.file = arg;
        haveFile = true;
    }
    if (!haveFile) return usage(args[0] + " 命令缺少数据库文件名。");
    if (command.password && command.passwordFile) {
        return usage("--password 和 --password-file 只能用一个。");
    }
    return command;
}

std::string helpText() {
    return R"(用法：
  varnelo-bank create 题库.mdb [--password 密码] [--force] < 题目.csv
  varnelo-bank dump 文件.mdb [--table 表名] [--password 密码]
  varnelo-bank check 题库.mdb [--password 密码]
  varnelo-bank --help

create  从标准输入读取 UTF-8 编码的 CSV 或 TSV，生成 Jet 4.0 (Access 2000) 题库：
        表 questions，列 ID（长整型）、QUESTION（备注）、ANSWER（备注）。
        第一行必须是标题行 ID,QUESTION,ANSWER；标题行含制表符时按 TSV 读取。
        开头的 BOM 会被忽略；空行跳过；ID 字段为空的行存为空值 (NULL)。
        以双引号开头的字段可以包含分隔符和换行，字段内的双引号写成两个 ""。
        有任何错误时逐条报告（带行号），不写文件。
        目标文件已存在时不覆盖，除非加 --force。
dump    把任意 Jet 4.0 数据库的一个表输出为 TSV：第一行是列名，之后每条记录一行
        （按存储顺序）。空值写作 \N；字段中的 \、制表符、换行、回车写作 \\ \t \n \r。
        不加 --table 时列出所有用户表。
check   报告程序使用题库时会遇到的问题：ID 为空、为 0、为负数或重复，问题或答案为空，
        问题超过 100 个字符或答案超过 90 个字符（窗口显示不下：问题框 510×120 像素、
        18 磅粗体，约每行 21 字 × 5 行；答案框 490×90 像素、16 磅粗体，约每行 23 字 × 4 行）。

选项：
  --password 密码        数据库密码，最多 20 个字符；空密码表示无密码（create）。
                         不指定时使用程序自己的数据库密码（构建设置 VARNELO_DB_PASSWORD）。
                         注意：命令行参数会被本机其他用户看到，可改用 --password-file。
  --password-file 文件   从文件的第一行读取密码。
  --force                覆盖已存在的文件（仅 create）。
  --table 表名           要导出的表（仅 dump）；先按原样匹配，再不分大小写匹配。

退出码：0 成功；1 输入有误（文件、数据，或 check 发现了问题）；2 用法错误。
)";
}

}  // namespace varnelo::bank_tool
