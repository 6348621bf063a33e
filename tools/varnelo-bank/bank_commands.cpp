#include "tools/varnelo-bank/bank_commands.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "engine/jet_database.h"
#include "engine/jet_error.h"
#include "engine/jet_writer.h"
#include "engine/text_codec.h"
#include "tools/varnelo-bank/bank_check.h"
#include "tools/varnelo-bank/bank_input.h"
#include "tools/varnelo-bank/command_line.h"
#include "tools/varnelo-bank/dump_format.h"
#include "tools/varnelo-bank/utf8.h"
#include "varnelo_config.h"

namespace varnelo::bank_tool {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxPasswordLength = 20;

// A failure already worth one message and an exit code.
struct Failure {
    int exitCode;
    std::string message;
};

fs::path toPath(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::u16string resolvePassword(const CommandLine& command) {
    std::string utf8 = config::kDatabasePassword;
    if (command.password) {
        utf8 = *command.password;
    } else if (command.passwordFile) {
        std::ifstream file(toPath(*command.passwordFile), std::ios::binary);
        if (!file || !std::getline(file, utf8)) {
            throw Failure{kExitBadInput, "无法读取密码文件：" + *command.passwordFile};
        }
        if (!utf8.empty() && utf8.back() == '\r') utf8.pop_back();
    }
    auto password = utf8ToUtf16(utf8);
    if (!password) throw Failure{kExitUsage, "密码不是有效的 UTF-8 文本。"};
    if (password->size() > kMaxPasswordLength) {
        throw Failure{kExitUsage, "密码最多 20 个字符。"};
    }
    return *password;
}

int create(const CommandLine& command, Streams streams) {
    const std::u16string password = resolvePassword(command);
    const fs::path target = toPath(command.file);
    std::error_code ec;
    if (!command.force && fs::exists(target, ec)) {
        throw Failure{kExitBadInput, "文件已存在：" + command.file + "（要覆盖请加 --force）。"};
    }
    const std::string text{std::istreambuf_iterator<char>(streams.in),
                           std::istreambuf_iterator<char>()};
    BankInput input = readBankInput(text);
    if (!input.problems.empty()) {
        for (const InputProblem& problem : input.problems) streams.err << describe(problem) << '\n';
        streams.err << "输入有 " << input.problems.size() << " 处错误，没有生成题库。\n";
        return kExitBadInput;
    }
    jet::NewTable table{u"questions",
                        {{u"ID", jet::ColumnType::Long},
                         {u"QUESTION", jet::ColumnType::Memo},
                         {u"ANSWER", jet::ColumnType::Memo}},
                        {}};
    table.rows.reserve(input.rows.size());
    for (BankRow& row : input.rows) {
        jet::Value id = std::monostate{};
        if (row.id) id = static_cast<std::int64_t>(*row.id);
        table.rows.push_back({id, std::move(row.question), std::move(row.answer)});
    }
    jet::WriteOptions options;
    options.password = password;
    options.overwrite = command.force;
    try {
        jet::writeDatabase(target, table, options);
    } catch (const jet::Error& e) {
        throw Failure{kExitBadInput, "无法生成题库 " + command.file + "：" + e.what()};
    }
    streams.out << "已生成题库 " << command.file << "，共 " << table.rows.size() << " 道题。\n";
    return kExitSuccess;
}

jet::Database openDatabase(const CommandLine& command) {
    const std::u16string password = resolvePassword(command);
    try {
        return jet::Database::open(toPath(command.file), password);
    } catch (const jet::Error& e) {
        throw Failure{kExitBadInput, "无法打开 " + command.file + "：" + e.what()};
    }
}

int dump(const CommandLine& command, Streams streams) {
    const jet::Database database = openDatabase(command);
    try {
        if (!command.table) {
            for (const std::u16string& name : database.tableNames()) {
                streams.out << escapeField(jet::toUtf8(name)) << '\n';
            }
            return kExitSuccess;
        }
        const auto name = utf8ToUtf16(*command.table);
        if (!name) throw Failure{kExitUsage, "表名不是有效的 UTF-8 文本。"};
        std::ostringstream buffer;
        writeTable(buffer, database.readTable(*name));
        streams.out << buffer.str();
    } catch (const jet::Error& e) {
        throw Failure{kExitBadInput, command.file + "：" + e.what()};
    }
    return kExitSuccess;
}

int check(const CommandLine& command, Streams streams) {
    const jet::Database database = openDatabase(command);
    jet::Table table;
    try {
        table = database.readTable(u"questions");
    } catch (const jet::Error& e) {
        throw Failure{kExitBadInput, command.file + "：" + e.what()};
    }
    const std::vector<std::string> problems = checkQuestions(table);
    for (const std::string& problem : problems) streams.out << problem << '\n';
    if (problems.empty()) {
        streams.out << "没有发现问题，共 " << table.rowCount() << " 道题。\n";
        return kExitSuccess;
    }
    streams.out << "共发现 " << problems.size() << " 个问题（" << table.rowCount() << " 道题）。\n";
    return kExitBadInput;
}

}  // namespace

int runBankTool(std::span<const std::string> args, Streams streams) {
    const auto parsed = parseCommandLine(args);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        streams.err << error->message << '\n';
        return kExitUsage;
    }
    const CommandLine& command = std::get<CommandLine>(parsed);
    try {
        switch (command.kind) {
            case CommandKind::Help:
                streams.out << helpText();
                return kExitSuccess;
            case CommandKind::Create:
                return create(command, streams);
            case CommandKind::Dump:
                return dump(command, streams);
            case CommandKind::Check:
                return check(command, streams);
        }
    } catch (const Failure& failure) {
        streams.err << failure.message << '\n';
        return failure.exitCode;
    } catch (const std::bad_alloc&) {
        streams.err << "内存不足。\n";
        return kExitBadInput;
    }
    return kExitUsage;
}

}  // namespace varnelo::bank_tool
