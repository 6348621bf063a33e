#include "tools/varnelo-bank/bank_input.h"

#include <array>

#include "bank/bank_schema.h"
#include "engine/jet_error.h"
#include "engine/text/text_codec.h"
#include "engine/text/utf8_text.h"
#include "system/text/ascii_case.h"
#include "system/text/blank.h"
#include "system/text/decimal_integer.h"
#include "tools/varnelo-bank/message_text.h"
#include "tools/varnelo-bank/tsv_escapes.h"

namespace varnelo::bank_tool {

namespace {

// A field may hold a Memo's text in UTF-8 (at most three bytes a UTF-16 unit) and a little more.
constexpr std::size_t kMaxFieldBytes = 3 * kMaxTextUnits + 1024;

using bank::kBankColumnCount;
using bank::kBankColumns;

struct Field {
    std::string text;
    bool quoted = false;
};

struct Record {
    std::size_t line = 0;
    std::vector<Field> fields;
    bool broken = false;  // a problem was already reported for it
};

// The separator is the first tab, semicolon or comma of the header line outside quotes.
char separatorOf(std::string_view headerLine) {
    bool quoted = false;
    for (const char c : headerLine) {
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == '\t' || c == ';' || c == ',')) return c;
    }
    return ',';
}

std::string_view withoutLineEnd(std::string_view line) {
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

// Splits the input into records, reporting quoting faults. Lines are counted from 1.
class RecordReader {
  public:
    RecordReader(InputText& input, std::vector<InputProblem>& problems)
        : input_(input), problems_(problems) {}

    bool next(Record& record) {
        std::string_view line;
        if (!nextLine(line)) return false;
        if (separator_ == 0) separator_ = separatorOf(line);
        record.line = line_;
        record.fields.clear();
        record.broken = false;
        if (separator_ == '\t') {
            readTsv(withoutLineEnd(line), record);
        } else {
            readCsv(line, record);
        }
        return true;
    }

    bool isTsv() const { return separator_ == '\t'; }

  private:
    bool nextLine(std::string_view& line) {
        if (!input_.nextLine(line)) return false;
        ++line_;
        return true;
    }

    static void readTsv(std::string_view line, Record& record) {
        while (true) {
            const std::size_t tab = line.find('\t');
            record.fields.push_back({std::string(line.substr(0, tab)), false});
            if (tab == std::string_view::npos) return;
            line.remove_prefix(tab + 1);
        }
    }

    void readCsv(std::string_view line, Record& record) {
        std::size_t pos = 0;
        while (true) {
            Field field;
            if (pos < line.size() && line[pos] == '"') {
                field.quoted = true;
                if (!readQuoted(line, pos, field.text, record)) {
                    record.fields.push_back(std::move(field));
                    return;
                }
                record.fields.push_back(std::move(field));
                if (pos < line.size() && line[pos] == separator_) {
                    ++pos;
                    continue;
                }
                if (!withoutLineEnd(line.substr(pos)).empty()) {
                    report(record, line_,
                           "引号结束后、分隔符之前还有多余的字符（字段内的引号要写成 \"\"）。");
                }
                return;
            }
            const std::size_t end = line.find_first_of(std::string{separator_, '\n'}, pos);
            const bool more = end != std::string_view::npos && line[end] == separator_;
            std::string_view text =
                line.substr(pos, end == std::string_view::npos ? end : end - pos);
            if (!more && text.ends_with('\r')) text.remove_suffix(1);
            field.text.assign(text);
            record.fields.push_back(std::move(field));
            if (!more) return;
            pos = end + 1;
        }
    }

    // Reads a quoted field that starts at line[pos], taking further lines as needed; `line` and
    // `pos` are left just after the closing quote. False when the input ends first.
    bool readQuoted(std::string_view& line, std::size_t& pos, std::string& text, Record& record) {
        const std::size_t openedOn = line_;
        ++pos;
        while (true) {
            const std::size_t quote = line.find('"', pos);
            if (quote == std::string_view::npos) {
                text.append(line.substr(pos));
                if (text.size() > kMaxFieldBytes) {
                    throw InputError{"第 " + std::to_string(openedOn) +
                                     " 行：带引号的字段太长，题库的文本放不下。"};
                }
                if (!nextLine(line)) {
                    report(record, openedOn, "引号没有闭合（缺少结尾的 \"）。");
                    return false;
                }
                pos = 0;
                continue;
            }
            text.append(line.substr(pos, quote - pos));
            if (quote + 1 < line.size() && line[quote + 1] == '"') {
                text.push_back('"');
                pos = quote + 2;
                continue;
            }
            pos = quote + 1;
            return true;
        }
    }

    void report(Record& record, std::size_t line, std::string message) {
        record.broken = true;
        problems_.push_back({line, std::move(message)});
    }

    InputText& input_;
    std::vector<InputProblem>& problems_;
    char separator_ = 0;
    std::size_t line_ = 0;
};

// Which field holds which column; reports what is wrong with the header line.
std::optional<std::array<std::size_t, kBankColumnCount>> readHeader(
    const Record& record, std::vector<InputProblem>& problems) {
    constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
    std::array<std::size_t, kBankColumnCount> fieldOf;
    fieldOf.fill(kAbsent);
    std::vector<InputProblem> found;
    bool anyKnown = false;
    for (std::size_t f = 0; f < record.fields.size(); ++f) {
        const std::string_view name = text::trimBlanks(record.fields[f].text);
        std::size_t column = 0;
        while (column < kBankColumnCount && !text::namesEqual(name, kBankColumns[column].name))
            ++column;
        if (column == kBankColumnCount) {
            found.push_back({1, "标题行有未知的列" + quoteUntrusted(name) +
                                    "（只能是 ID、QUESTION、ANSWER）。"});
        } else if (fieldOf[column] != kAbsent) {
            anyKnown = true;
            found.push_back(
                {1, "标题行的列 " + std::string(kBankColumns[column].name) + " 出现了两次。"});
        } else {
            anyKnown = true;
            fieldOf[column] = f;
        }
    }
    if (!anyKnown) {
        problems.push_back(
            {1,
             "第一行必须是标题行 ID,QUESTION,ANSWER（列的顺序不限，用逗号、分号或制表符分隔）。"});
        return std::nullopt;
    }
    for (std::size_t column = 0; column < kBankColumnCount; ++column) {
        if (fieldOf[column] == kAbsent) {
            found.push_back({1, "标题行缺少列 " + std::string(kBankColumns[column].name) + "。"});
        }
    }
    if (!found.empty()) {
        problems.insert(problems.end(), found.begin(), found.end());
        return std::nullopt;
    }
    return fieldOf;
}

// The text of a TSV field with dump's escapes undone, or the offending escape.
std::optional<std::string> unescapeTsv(std::string_view field, std::string& badEscape) {
    std::string text;
    text.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            text.push_back(field[i]);
            continue;
        }
        const auto c = i + 1 < field.size() ? tsvEscapedCharacter(field[i + 1]) : std::nullopt;
        if (!c) {
            badEscape = field.substr(i, 2);
            return std::nullopt;
        }
        text.push_back(*c);
        ++i;
    }
    return text;
}

bool isBlankLine(const Record& record) {
    return record.fields.size() == 1 && record.fields[0].text.empty() && !record.fields[0].quoted &&
           !record.broken;
}

class RowBuilder {
  public:
    RowBuilder(bool tsv, const std::array<std::size_t, kBankColumnCount>& fieldOf,
               std::vector<InputProblem>& problems)
        : tsv_(tsv), fieldOf_(fieldOf), problems_(problems) {}

    std::optional<BankRow> build(const Record& record) {
        if (record.fields.size() != kBankColumnCount) {
            problem(record, "应有 3 个字段（ID、QUESTION、ANSWER），实际有 " +
                                std::to_string(record.fields.size()) + " 个。");
            return std::nullopt;
        }
        BankRow row;
        row.line = record.line;
        ok_ = true;
        const Field& id = record.fields[fieldOf_[bank::kIdColumn]];
        if (!isNull(id) && !text::trimBlanks(id.text).empty()) {
            row.id = text::parseInt32(id.text, text::Padding::SpaceOrTab);
            if (!row.id) problem(record, "ID" + quoteUntrusted(id.text) + "不是 32 位整数。");
        }
        row.question = text(record, bank::kQuestionColumn);
        row.answer = text(record, bank::kAnswerColumn);
        if (!ok_) return std::nullopt;
        return row;
    }

  private:
    bool isNull(const Field& field) const {
        return tsv_ ? field.text == kTsvNull : field.text.empty() && !field.quoted;
    }

    std::optional<std::u16string> text(const Record& record, bank::BankColumnIndex column) {
        const Field& field = record.fields[fieldOf_[column]];
        if (isNull(field)) return std::nullopt;
        const std::string name(kBankColumns[column].name);
        std::string unescaped;
        if (tsv_) {
            std::string badEscape;
            auto plain = unescapeTsv(field.text, badEscape);
            if (!plain) {
                problem(record, name + " 中的" + quoteUntrusted(badEscape) +
                                    "不是可用的转义（TSV 中的反斜杠要写成 \\\\）。");
                return std::nullopt;
            }
            unescaped = std::move(*plain);
        }
        // InputText hands over well-formed UTF-8 only, and the separators, quotes and escapes
        // are ASCII, so every field is well-formed too.
        std::u16string text = jet::utf16FromUtf8(tsv_ ? unescaped : field.text);
        if (text.size() > kMaxTextUnits) {
            problem(record,
                    name + " 太长（超过 " + std::to_string(kMaxTextUnits) + " 个 UTF-16 单元）。");
            return std::nullopt;
        }
        // The one text Jet cannot store; encoding it is the check.
        if (text.starts_with(u'\uFEFF')) {
            try {
                jet::encodeText(text, {.compressible = true, .memo = true});
            } catch (const jet::Error& e) {
                problem(record, name + "：" + e.what());
                return std::nullopt;
            }
        }
        return text;
    }

    void problem(const Record& record, std::string message) {
        ok_ = false;
        problems_.push_back({record.line, std::move(message)});
    }

    bool tsv_;
    std::array<std::size_t, kBankColumnCount> fieldOf_;
    std::vector<InputProblem>& problems_;
    bool ok_ = true;
};

}  // namespace

std::vector<InputProblem> readBankInput(InputText& input,
                                        const std::function<void(BankRow&&)>& addRow) {
    std::vector<InputProblem> problems;
    RecordReader reader(input, problems);
    Record record;
    if (!reader.next(record)) {
        problems.push_back({1, "输入是空的：第一行必须是标题行 ID,QUESTION,ANSWER。"});
        return problems;
    }
    const auto fieldOf = readHeader(record, problems);
    if (!fieldOf) return problems;
    RowBuilder builder(reader.isTsv(), *fieldOf, problems);
    while (problems.size() < kMaxInputProblems && reader.next(record)) {
        if (record.broken || isBlankLine(record)) continue;
        if (auto row = builder.build(record)) addRow(std::move(*row));
    }
    return problems;
}

std::string describe(const InputProblem& problem) {
    return "第 " + std::to_string(problem.line) + " 行：" + problem.message;
}

}  // namespace varnelo::bank_tool
