#include "tools/varnelo-bank/bank_check.h"

#include <charconv>
#include <cstdint>
#include <map>
#include <optional>

#include "tools/varnelo-bank/utf8.h"

namespace varnelo::bank_tool {

namespace {

std::optional<std::size_t> findColumn(const jet::Table& table, std::u16string_view name) {
    for (std::size_t c = 0; c < table.columns().size(); ++c) {
        const std::u16string& candidate = table.columns()[c].name;
        if (candidate.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i) {
            char16_t a = candidate[i];
            if (a >= u'a' && a <= u'z') a = static_cast<char16_t>(a - u'a' + u'A');
            same = a == name[i];
        }
        if (same) return c;
    }
    return std::nullopt;
}

bool isIntegerType(jet::ColumnType type) {
    return type == jet::ColumnType::Byte || type == jet::ColumnType::Integer ||
           type == jet::ColumnType::Long;
}

// The program reads an ID as a 32-bit integer: integer columns exactly, texts holding blanks,
// an optional sign and decimal digits; anything else fails.
std::optional<std::int64_t> readId(const jet::Value& value, jet::ColumnType type) {
    if (isIntegerType(type)) {
        if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
        return std::nullopt;
    }
    const auto* text = std::get_if<std::u16string>(&value);
    if (!text) return std::nullopt;
    std::string ascii;
    for (const char16_t unit : *text) {
        if (unit > 0x7F) return std::nullopt;
        if (unit != u' ' && unit != u'\t') ascii.push_back(static_cast<char>(unit));
    }
    if (!ascii.empty() && ascii.front() == '+') ascii.erase(0, 1);
    std::int32_t number = 0;
    const char* end = ascii.data() + ascii.size();
    const auto result = std::from_chars(ascii.data(), end, number);
    if (ascii.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return number;
}

bool isBlank(const jet::Value& value) {
    if (jet::isNull(value)) return true;
    const auto* text = std::get_if<std::u16string>(&value);
    if (!text) return false;
    for (const char16_t unit : *text) {
        if (unit != u' ' && unit != u'\t' && unit != u'\r' && unit != u'\n' && unit != 0x3000) {
            return false;
        }
    }
    return true;
}

// The first control character other than tab, line feed and carriage return (C0, DEL or C1):
// the window shows it as a box or nothing, a terminal may act on it.
std::optional<char16_t> controlCharacterIn(const jet::Value& value) {
    const auto* text = std::get_if<std::u16string>(&value);
    if (!text) return std::nullopt;
    for (const char16_t unit : *text) {
        if ((unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r') ||
            (unit >= 0x7F && unit <= 0x9F)) {
            return unit;
        }
    }
    return std::nullopt;
}

std::string hexOf(char16_t unit) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("\\x") + kDigits[(unit >> 4) & 0xF] + kDigits[unit & 0xF];
}

std::size_t lengthOf(const jet::Value& value) {
    const auto* text = std::get_if<std::u16string>(&value);
    return text ? characterCount(*text) : 0;
}

}  // namespace

std::vector<std::string> checkQuestions(const jet::Table& table) {
    std::vector<std::string> problems;
    const auto idColumn = findColumn(table, u"ID");
    const auto questionColumn = findColumn(table, u"QUESTION");
    const auto answerColumn = findColumn(table, u"ANSWER");
    if (!idColumn) problems.push_back("questions 表没有 ID 列（程序会按行号给题目编号）。");
    if (!questionColumn) problems.push_back("questions 表没有 QUESTION 列（程序无法读取题目）。");
    if (!answerColumn) problems.push_back("questions 表没有 ANSWER 列（程序无法读取题目）。");
    if (table.rowCount() == 0) {
        problems.push_back("questions 表中没有题目（程序会提示题库为空）。");
        return problems;
    }

    std::map<std::int64_t, std::size_t> firstRowOfId;
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        std::string where = "第 " + std::to_string(r + 1) + " 行";
        if (idColumn) {
            const jet::Value idValue = table.value(r, *idColumn);
            const auto id = jet::isNull(idValue) ? std::nullopt
                                                 : readId(idValue, table.columns()[*idColumn].type);
            if (jet::isNull(idValue)) {
                problems.push_back(where + "：ID 为空（程序会改用行号）。");
            } else if (!id) {
                problems.push_back(where + "：ID 不是 32 位整数（程序会改用行号）。");
            } else {
                where += "（ID " + std::to_string(*id) + "）";
                if (*id == 0) problems.push_back(where + "：ID 为 0（程序会改用行号）。");
                if (*id < 0) problems.push_back(where + "：ID 为负数。");
                if (*id < INT32_MIN || *id > INT32_MAX) {
                    problems.push_back(where + "：ID 超出 32 位整数范围（程序会改用行号）。");
                }
                const auto [seen, fresh] = firstRowOfId.emplace(*id, r + 1);
                if (!fresh && *id != 0) {
                    problems.push_back(where + "：ID 与第 " + std::to_string(seen->second) +
                                       " 行重复。");
                }
            }
        }
        if (questionColumn) {
            const jet::Value question = table.value(r, *questionColumn);
            if (isBlank(question)) problems.push_back(where + "：问题为空。");
            if (const auto control = controlCharacterIn(question)) {
                problems.push_back(where + "：问题含有控制字符 " + hexOf(*control) +
                                   "（制表符、换行、回车以外）。");
            }
            if (const std::size_t n = lengthOf(question); n > kMaxQuestionCharacters) {
                problems.push_back(where + "：问题有 " + std::to_string(n) +
                                   " 个字符，超过窗口能完整显示的 " +
                                   std::to_string(kMaxQuestionCharacters) + " 个。");
            }
        }
        if (answerColumn) {
            const jet::Value answer = table.value(r, *answerColumn);
            if (isBlank(answer)) problems.push_back(where + "：答案为空。");
            if (const auto control = controlCharacterIn(answer)) {
                problems.push_back(where + "：答案含有控制字符 " + hexOf(*control) +
                                   "（制表符、换行、回车以外）。");
            }
            if (const std::size_t n = lengthOf(answer); n > kMaxAnswerCharacters) {
                problems.push_back(where + "：答案有 " + std::to_string(n) +
                                   " 个字符，超过窗口能完整显示的 " +
                                   std::to_string(kMaxAnswerCharacters) + " 个。");
            }
        }
    }
    return problems;
}

}  // namespace varnelo::bank_tool
