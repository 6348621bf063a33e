#include "tools/varnelo-bank/bank_commands.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>

#include "bank/bank_schema.h"
#include "engine/jet_database.h"
#include "engine/jet_error.h"
#include "engine/jet_writer.h"
#include "engine/text/text_codec.h"
#include "engine/text/utf8_text.h"
#include "tools/varnelo-bank/atomic_file_writer.h"
#include "tools/varnelo-bank/bank_check.h"
#include "tools/varnelo-bank/bank_input.h"
#include "tools/varnelo-bank/command_line.h"
#include "tools/varnelo-bank/dump_format.h"
#include "tools/varnelo-bank/message_text.h"
#include "tools/varnelo-bank/utf8.h"
#include "varnelo_config.h"

namespace varnelo::bank_tool {

namespace fs = std::filesystem;

namespace {

// The longest password a command takes, in UTF-16 units: create writes a Jet 4.0 file, whose
// password has at most 20; dump and check read any file, and an encrypted .accdb's password may
// have up to 255.
std::size_t passwordLimit(const CommandLine& command) {
    return command.kind == CommandKind::Create ? jet::kMaxPasswordLength
                                               : jet::kMaxOfficePasswordLength;
}

std::string passwordLimitText(std::size_t limit) {
    return "密码最多 " + std::to_string(limit) + " 个字符";
}

// A failure already worth one message and an exit code.
struct Failure {
    int exitCode;
    std::string message;
};

// The first line of a password file, read no further than a password line can reach: a byte
// order mark, `limit` characters of at most four bytes each, CR LF.
std::string readPasswordLine(const std::string& name, std::size_t limit) {
    const std::size_t maxLineBytes = 3 + 4 * limit + 2;
    std::ifstream file(jet::pathFromUtf8(name), std::ios::binary);
    const std::string shown = escapeUntrusted(name);
    if (!file) throw Failure{kExitBadInput, "无法打开密码文件：" + shown};
    std::string line;
    char c = 0;
    while (file.get(c) && c != '\n') {
        if (line.size() == maxLineBytes) {
            throw Failure{kExitBadInput,
                          "密码文件的第一行太长（" + passwordLimitText(limit) + "）：" + shown};
        }
        line.push_back(c);
    }
    if (file.bad()) throw Failure{kExitBadInput, "无法读取密码文件：" + shown};
    if (line.starts_with(kUtf8Bom)) line.erase(0, kUtf8Bom.size());
    if (line.ends_with('\r')) line.pop_back();
    return line;
}

std::u16string resolvePassword(const CommandLine& command) {
    const std::size_t limit = passwordLimit(command);
    std::string utf8 = config::kDatabasePassword;
    if (command.password) {
        utf8 = *command.password;
    } else if (command.passwordFile) {
        utf8 = readPasswordLine(*command.passwordFile, limit);
    }
    auto password = utf8ToUtf16(utf8);
    if (!password) throw Failure{kExitUsage, "密码不是有效的 UTF-8 文本。"};
    if (password->size() > limit) {
        throw Failure{kExitUsage, passwordLimitText(limit) + "。"};
    }
    return *password;
}

EncodingChoice encodingChoice(const CommandLine& command) {
    if (!command.encoding) return EncodingChoice::Detect;
    if (*command.encoding == "utf-8") return EncodingChoice::Utf8;
    if (*command.encoding == "utf-16") return EncodingChoice::Utf16;
    return EncodingChoice::Gb18030;
}

// A bank built as far as its rows: finishing it writes what refers to them.
struct BuiltBank {
    jet::DatabaseBuilder builder;
    std::size_t rows = 0;
};

// Reads the whole input into a bank image, row by row; nothing when the input has problems
// (their messages written).
std::optional<BuiltBank> buildBank(const CommandLine& command, Streams streams,
                                   const jet::WriteOptions& options) {
    std::ifstream file;
    const bool fromFile = command.input && *command.input != "-";
    if (fromFile) {
        file.open(jet::pathFromUtf8(*command.input), std::ios::binary);
        if (!file) {
            throw Failure{kExitBadInput, "无法打开输入文件：" + escapeUntrusted(*command.input)};
        }
    }
    const jet::NewTable definition = bank::questionsTableDefinition();
    std::optional<jet::DatabaseBuilder> builder;
    InputText text(fromFile ? file : streams.in, fromFile, encodingChoice(command));
    const auto addRow = [&](BankRow&& row) {
        std::array<jet::Value, bank::kBankColumnCount> values;
        if (row.id) values[bank::kIdColumn] = static_cast<std::int64_t>(*row.id);
        if (row.question) values[bank::kQuestionColumn] = std::move(*row.question);
        if (row.answer) values[bank::kAnswerColumn] = std::move(*row.answer);
        builder->addRow(values);
    };
    std::vector<InputProblem> problems;
    try {
        try {
            builder.emplace(definition, options);
            problems = readBankInput(text, addRow);
        } catch (const RestartAsGb18030&) {
            builder.emplace(definition, options);
            text.restartAsGb18030();
            problems = readBankInput(text, addRow);
        }
    } catch (const InputError& error) {
        throw Failure{kExitBadInput, error.message + "没有生成题库。"};
    } catch (const jet::Error& e) {
        throw Failure{kExitBadInput,
                      "无法生成题库 " + escapeUntrusted(command.file) + "：" + e.what()};
    }
    if (text.encoding() != Encoding::Utf8) {
        streams.err << "输入按 " << encodingName(text.encoding()) << " 编码读取。\n";
    }
    if (problems.empty()) {
        const std::size_t rows = builder->rowCount();
        return BuiltBank{std::move(*builder), rows};
    }
    for (const InputProblem& problem : problems) streams.err << describe(problem) << '\n';
    if (problems.size() >= kMaxInputProblems) {
        streams.err << "错误太多，只列出前 " << problems.size() << " 处；没有生成题库。\n";
    } else {
        streams.err << "输入有 " << problems.size() << " 处错误，没有生成题库。\n";
    }
    return std::nullopt;
}

int create(const CommandLine& command, Streams streams) {
    jet::WriteOptions options;
    options.password = resolvePassword(command);
    const fs::path target = jet::pathFromUtf8(command.file);
    const std::string shownTarget = escapeUntrusted(command.file);
    std::error_code ec;
    if (!command.force && fs::exists(target, ec)) {
        throw Failure{kExitBadInput, "文件已存在：" + shownTarget + "（要覆盖请加 --force）。"};
    }
    std::size_t rows = 0;
    try {
        auto bank = buildBank(command, streams, options);
        if (!bank) return kExitBadInput;
        rows = bank->rows;
        writeFileAtomically(
            target, [&](const ByteSink& sink) { bank->builder.finish(sink); }, command.force);
    } catch (const jet::Error& e) {
        throw Failure{kExitBadInput, "无法生成题库 " + shownTarget + "：" + e.what()};
    }
    streams.out << "已生成题库 " << shownTarget << "，共 " << rows << " 道题。\n";
    return kExitSuccess;
}

jet::Database openDatabase(const CommandLine& command) {
    const std::u16string password = resolvePassword(command);
    try {
        return jet::Database::open(jet::pathFromUtf8(command.file), password);
    } catch (const jet::Error& e) {
        throw Failure{kExitBadInput, "无法打开 " + escapeUntrusted(command.file) + "：" + e.what()};
    }
}

// Why the fields of a column whose values the reader cannot tell are empty.
std::string emptyColumnNote(const jet::ColumnInfo& column) {
    const std::string name = "“" + escapeUntrusted(jet::utf8FromUtf16(column.name)) + "”";
    if (column.calculated)
        return "注意：" + name + "是计算列，它的值的类型读不出来，导出为空字段。";
    return "注意：" + name + "列的类型（代码 " + std::to_string(static_cast<int>(column.type)) +
           "）本程序不认识，导出为空字段。";
}

int dump(const CommandLine& command, Streams streams) {
    const jet::Database database = openDatabase(command);
    DumpWriter writer(streams.out, command.format == "csv" ? DumpFormat::Csv : DumpFormat::Tsv);
    try {
        if (!command.table) {
            for (const std::u16string& name : database.tableNames()) writer.line(name);
        } else {
            const auto name = utf8ToUtf16(*command.table);
            if (!name) throw Failure{kExitUsage, "表名不是有效的 UTF-8 文本。"};
            jet::RowReader rows = database.readRows(*name);
            for (const jet::ColumnInfo& column : rows.columns()) {
                if (!column.valueTypeKnown) streams.err << emptyColumnNote(column) << '\n';
            }
            writer.header(rows.columns());
            while (rows.next()) writer.row(rows.row(), 0);
        }
        writer.finish();
    } catch (const jet::Error& e) {
        throw Failure{kExitBadInput, escapeUntrusted(command.file) + "：" + e.what()};
    }
    return kExitSuccess;
}

int check(const CommandLine& command, Streams streams) {
    const CheckReport report =
        checkBank(command.file, jet::utf8FromUtf16(resolvePassword(command)));
    for (const std::string& problem : report.problems) streams.out << problem << '\n';
    if (report.problems.empty()) {
        streams.out << "没有发现问题，共 " << report.questions << " 道题。\n";
        return kExitSuccess;
    }
    streams.out << "共发现 " << report.problems.size() << " 个问题（" << report.questions
                << " 道题）。\n";
    return kExitBadInput;
}

int runCommand(const CommandLine& command, Streams streams) {
    switch (command.kind) {
        case CommandKind::Help:
            streams.out << helpText();
            return kExitSuccess;
        case CommandKind::Version:
            streams.out << "varnelo-bank " << varnelo::config::kVersion << '\n';
            return kExitSuccess;
        case CommandKind::Create:
            return create(command, streams);
        case CommandKind::Dump:
            return dump(command, streams);
        case CommandKind::Check:
            return check(command, streams);
    }
    return kExitUsage;
}

}  // namespace

int runBankTool(std::span<const std::string> args, Streams streams) {
    const auto parsed = parseCommandLine(args);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        streams.err << error->message << '\n';
        return kExitUsage;
    }
    int exitCode = kExitUsage;
    try {
        exitCode = runCommand(std::get<CommandLine>(parsed), streams);
        streams.out.flush();
        if (!streams.out) throw WriteFailure{};
    } catch (const Failure& failure) {
        streams.err << failure.message << '\n';
        return failure.exitCode;
    } catch (const WriteFailure&) {
        streams.err << "无法写出结果（磁盘已满，或输出已关闭）。\n";
        return kExitBadInput;
    } catch (const std::bad_alloc&) {
        streams.err << "内存不足。\n";
        return kExitBadInput;
    }
    return exitCode;
}

}  // namespace varnelo::bank_tool
