#include "tools/varnelo-bank/bank_input.h"

#include <charconv>
#include <limits>

#include "engine/jet_error.h"
#include "engine/text_codec.h"
#include "tools/varnelo-bank/utf8.h"

namespace varnelo::bank_tool {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kHeaderNames[] = {"ID", "QUESTION", "ANSWER"};
// Long values are limited to 16 MB by the readers of the file.
constexpr std::size_t kMaxTextUnits = 0xFFFFFF / 2;

struct Record {
    std::size_t line = 0;
    std::vector<std::string> fields;
    bool broken = false;  // a problem was already reported for it
};

// Splits the text into records, reporting quoting faults. Lines are counted from 1.
class RecordReader {
  public:
    RecordReader(std::string_view text, char delimiter, std::vector<InputProblem>& problems)
        : text_(text), delimiter_(delimiter), problems_(problems) {}

    bool next(Record& record) {
        if (pos_ >= text_.size()) return false;
        record = Record{line_, {}, false};
        while (true) {
            std::string field;
            const bool quoted = pos_ < text_.size() && text_[pos_] == '"';
            const bool more = quoted ? readQuoted(field, record) : readPlain(field);
            record.fields.push_back(std::move(field));
            if (!more) return true;
        }
    }

  private:
    // Each reader returns whether another field of the same record follows.
    bool readPlain(std::string& field) {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != delimiter_ && text_[pos_] != '\n') ++pos_;
        field.assign(text_.substr(start, pos_ - start));
        if (pos_ < text_.size() && text_[pos_] == delimiter_) {
            ++pos_;
            return true;
        }
        if (!field.empty() && field.back() == '\r') field.pop_back();
        endLine();
        return false;
    }

    bool readQuoted(std::string& field, Record& record) {
        const std::size_t openedOn = line_;
        ++pos_;
        while (true) {
            if (pos_ >= text_.size()) {
                report(record, openedOn, "引号没有闭合（缺少结尾的 \"）。");
                return false;
            }
            const char c = text_[pos_];
            if (c == '"') {
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                    field.push_back('"');
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                break;
            }
            if (c == '\n') ++line_;
            field.push_back(c);
            ++pos_;
        }
        if (pos_ < text_.size() && text_[pos_] == delimiter_) {
            ++pos_;
            return true;
        }
        if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
        if (pos_ < text_.size() && text_[pos_] != '\n') {
            report(record, line_,
                   "引号结束后、分隔符之前还有多余的字符（字段内的引号要写成 \"\"）。");
            while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        }
        endLine();
        return false;
    }

    void endLine() {
        if (pos_ < text_.size()) {
            ++pos_;
            ++line_;
        }
    }

    void report(Record& record, std::size_t line, std::string message) {
        record.broken = true;
        problems_.push_back({line, std::move(message)});
    }

    std::string_view text_;
    char delimiter_;
    std::vector<InputProblem>& problems_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
};

std::string trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \r");
    return std::string(text.substr(first, last - first + 1));
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool isHeader(const Record& record) {
    if (record.fields.size() != 3) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        if (!equalsIgnoringCase(trimBlanks(record.fields[i]), kHeaderNames[i])) return false;
    }
    return true;
}

// Blanks around the number and a leading sign are allowed.
std::optional<std::int32_t> parseId(const std::string& field) {
    std::string digits = trimBlanks(field);
    if (!digits.empty() && digits.front() == '+') digits.erase(0, 1);
    std::int32_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto result = std::from_chars(digits.data(), end, value);
    if (digits.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

bool isBlankLine(const Record& record) {
    return record.fields.size() == 1 && record.fields[0].empty() && !record.broken;
}

void readRow(const Record& record, BankInput& input) {
    if (record.fields.size() != 3) {
        input.problems.push_back({record.line, "应有 3 个字段（ID、QUESTION、ANSWER），实际有 " +
                                                   std::to_string(record.fields.size()) + " 个。"});
        return;
    }
    BankRow row;
    row.line = record.line;
    bool ok = true;
    if (!trimBlanks(record.fields[0]).empty()) {
        row.id = parseId(record.fields[0]);
        if (!row.id) {
            input.problems.push_back({record.line, "ID“" + record.fields[0] + "”不是 32 位整数。"});
            ok = false;
        }
    }
    const char* names[] = {"QUESTION", "ANSWER"};
    std::u16string* texts[] = {&row.question, &row.answer};
    for (std::size_t i = 0; i < 2; ++i) {
        auto text = utf8ToUtf16(record.fields[i + 1]);
        if (!text) {
            input.problems.push_back(
                {record.line, std::string(names[i]) + " 不是有效的 UTF-8 文本。"});
            ok = false;
            continue;
        }
        if (text->size() > kMaxTextUnits) {
            input.problems.push_back(
                {record.line, std::string(names[i]) + " 太长（超过 800 万个字符）。"});
            ok = false;
            continue;
        }
        try {
            jet::encodeText(*text, {.compressible = true, .memo = true});
        } catch (const jet::Error& e) {
            input.problems.push_back({record.line, std::string(names[i]) + "：" + e.what()});
            ok = false;
            continue;
        }
        *texts[i] = std::move(*text);
    }
    if (ok) input.rows.push_back(std::move(row));
}

}  // namespace

BankInput readBankInput(std::string_view text) {
    BankInput input;
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    const std::string_view firstLine = text.substr(0, text.find('\n'));
    const char delimiter = firstLine.find('\t') != std::string_view::npos ? '\t' : ',';
    RecordReader reader(text, delimiter, input.problems);
    Record record;
    if (!reader.next(record) || !isHeader(record)) {
        input.problems.push_back(
            {1, "第一行必须是标题行 ID,QUESTION,ANSWER（TSV 用制表符分隔）。"});
        return input;
    }
    while (reader.next(record)) {
        if (record.broken || isBlankLine(record)) continue;
        readRow(record, input);
    }
    return input;
}

std::string describe(const InputProblem& problem) {
    return "第 " + std::to_string(problem.line) + " 行：" + problem.message;
}

}  // namespace varnelo::bank_tool
