#include "tools/varnelo-bank/bank_check.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "bank/question_bank.h"
#include "db/db_error.h"
#include "engine/text/printable_text.h"
#include "engine/text/utf8_text.h"
#include "quiz/text_limits.h"
#include "system/text/blank.h"
#include "system/text/control_character.h"
#include "tools/varnelo-bank/message_text.h"

namespace varnelo::bank_tool {

namespace {

// A text the window shows as nothing: blanks only, the ideographic space of a Chinese text
// included, which no parser treats as a blank.
bool looksEmpty(std::u16string_view shown) {
    return text::trimmed(shown, [](char32_t c) { return text::isBlank(c) || c == U'\u3000'; })
        .empty();
}

// The first control character other than tab, line feed and carriage return (C0, DEL or C1):
// the window shows it as a box or nothing, a terminal may act on it.
std::optional<char16_t> controlCharacterIn(std::u16string_view text) {
    for (const char16_t unit : text) {
        if (text::isControlCharacter(unit) && unit != u'\t' && unit != u'\n' && unit != u'\r') {
            return unit;
        }
    }
    return std::nullopt;
}

// Characters of a UTF-8 text: the bytes that start one.
std::size_t characterCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

void checkText(std::vector<std::string>& problems, const std::string& where, std::string_view text,
               const char* what, std::size_t maxCharacters) {
    const std::u16string wide = jet::utf16FromUtf8(text);
    if (looksEmpty(wide)) problems.push_back(where + "：" + what + "为空。");
    if (const auto control = controlCharacterIn(wide)) {
        problems.push_back(where + "：" + what + "含有控制字符 " + jet::hexEscape(*control) +
                           "（制表符、换行、回车以外）。");
    }
    if (const std::size_t n = characterCount(text); n > maxCharacters) {
        problems.push_back(where + "：" + what + "有 " + std::to_string(n) +
                           " 个字符，超过窗口能完整显示的 " + std::to_string(maxCharacters) +
                           " 个。");
    }
}

const char* fallbackText(bank::IdFallback reason) {
    switch (reason) {
        case bank::IdFallback::Null:
            return "ID 为空（程序会改用行号）。";
        case bank::IdFallback::Zero:
            return "ID 为 0（程序会改用行号）。";
        case bank::IdFallback::NotInteger:
            return "ID 不是 32 位整数（程序会改用行号）。";
    }
    return "";
}

// The database layer's message without its full stop, so that a note can follow it.
std::string withoutFullStop(std::string message) {
    if (message.ends_with("。")) message.resize(message.size() - std::string_view("。").size());
    return message;
}

}  // namespace

CheckReport checkBank(const std::string& path, const std::string& password) {
    std::optional<std::string> missingPath;
    bool empty = false;
    std::map<std::int32_t, bank::IdFallback> fallbacks;  // by 1-based position
    bank::BankMessages messages;
    messages.missingFile = [&](const std::string& shown) { missingPath = shown; };
    messages.emptyBank = [&] { empty = true; };
    messages.idFallback = [&](std::int32_t position, bank::IdFallback reason) {
        fallbacks.emplace(position, reason);
    };

    bank::QuestionList questions;
    std::int32_t questionCount = 0;
    std::optional<std::string> failure;
    try {
        bank::loadQuestionBankFile(path, password, questions, questionCount, messages);
    } catch (const db::Error& error) {
        failure = error.what();
    }

    CheckReport report;
    report.questions = questions.size();
    std::map<std::int32_t, std::size_t> firstRowOfId;
    for (std::size_t i = 0; i < questions.size(); ++i) {
        const TQuestionRecord& record = questions[i];
        const auto row = static_cast<std::int32_t>(i + 1);
        const std::string where =
            "第 " + std::to_string(row) + " 行（ID " + std::to_string(record.ID) + "）";
        if (const auto fallback = fallbacks.find(row); fallback != fallbacks.end()) {
            report.problems.push_back(where + "：" + fallbackText(fallback->second));
        }
        if (record.ID < 0) report.problems.push_back(where + "：ID 为负数。");
        const auto [seen, fresh] = firstRowOfId.emplace(record.ID, i + 1);
        if (!fresh) {
            report.problems.push_back(where + "：ID 与第 " + std::to_string(seen->second) +
                                      " 行重复。");
        }
        checkText(report.problems, where, record.Question, "问题", quiz::kMaxQuestionCharacters);
        checkText(report.problems, where, record.Answer, "答案", quiz::kMaxAnswerCharacters);
    }

    if (missingPath) {
        report.problems.push_back(bank::kMissingFileText + escapeUntrusted(*missingPath) +
                                  "（程序会显示这个提示，没有题目可答）。");
    } else if (failure) {
        report.problems.push_back("程序无法读取题库：" + escapeMessage(withoutFullStop(*failure)) +
                                  "（程序会显示这个错误，不开始问答）。");
    } else if (empty) {
        report.problems.push_back("questions 表中没有题目（程序会提示题库为空）。");
    }
    return report;
}

}  // namespace varnelo::bank_tool
