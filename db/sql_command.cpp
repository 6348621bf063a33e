#include "db/sql_command.h"

#include <array>

#include "db/db_error.h"
#include "engine/text/utf8_text.h"
#include "system/text/ascii_case.h"
#include "system/text/blank.h"

namespace db {

namespace {

constexpr std::size_t kMaxNameLength = 64;  // the engine's limit for table and column names

constexpr std::array<std::u16string_view, 6> kKeywords{u"SELECT", u"FROM", u"ORDER",
                                                       u"BY",     u"ASC",  u"DESC"};

bool isAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool startsBareName(char16_t c) { return isAsciiLetter(c) || c == u'_' || c >= 0x80; }
bool continuesBareName(char16_t c) { return startsBareName(c) || isDigit(c); }

bool isKeyword(std::u16string_view word) {
    for (const std::u16string_view keyword : kKeywords) {
        if (text::namesEqual(word, keyword)) return true;
    }
    return false;
}

[[noreturn]] void fail(const std::string& detail) {
    throw Error("无效的 SQL 命令：" + detail +
                "。只支持 SELECT * FROM 表名 [ORDER BY 列名 [ASC|DESC]]。");
}

class Parser {
  public:
    explicit Parser(std::u16string_view text) : text_(text) {}

    SelectCommand parse() {
        SelectCommand command;
        skipBlanks();
        if (atEnd()) fail("命令为空");
        expectKeyword(u"SELECT");
        skipBlanks();
        if (atEnd() || text_[pos_] != u'*') fail("SELECT 后面只能是 *");
        ++pos_;
        expectKeyword(u"FROM");
        command.table = readName("表名");
        if (acceptKeyword(u"ORDER")) {
            expectKeyword(u"BY");
            command.orderColumn = readName("列名");
            if (acceptKeyword(u"DESC")) {
                command.descending = true;
            } else {
                acceptKeyword(u"ASC");
            }
        }
        skipBlanks();
        if (!atEnd() && text_[pos_] == u';') {
            ++pos_;
            skipBlanks();
        }
        if (!atEnd()) fail("命令末尾有多余的内容");
        return command;
    }

  private:
    bool atEnd() const { return pos_ >= text_.size(); }

    void skipBlanks() {
        while (!atEnd() && text::isBlank(text_[pos_])) ++pos_;
    }

    // The bare word at the current position, without consuming it.
    std::u16string_view peekWord() const {
        std::size_t end = pos_;
        if (end < text_.size() && startsBareName(text_[end])) {
            while (end < text_.size() && continuesBareName(text_[end])) ++end;
        }
        return text_.substr(pos_, end - pos_);
    }

    bool acceptKeyword(std::u16string_view keyword) {
        const std::size_t before = pos_;
        skipBlanks();
        // A keyword stands apart from what precedes it: blanks, "*", a bracketed name or the
        // start of the command.
        const bool separated = pos_ == 0 || text::isBlank(text_[pos_ - 1]) ||
                               text_[pos_ - 1] == u'*' || text_[pos_ - 1] == u']';
        const std::u16string_view word = peekWord();
        if (separated && text::namesEqual(word, keyword)) {
            pos_ += word.size();
            return true;
        }
        pos_ = before;
        return false;
    }

    void expectKeyword(std::u16string_view keyword) {
        if (!acceptKeyword(keyword)) fail("缺少 " + jet::utf8FromUtf16(keyword));
    }

    std::u16string readName(const std::string& what) {
        skipBlanks();
        if (atEnd()) fail("缺少" + what);
        if (text_[pos_] == u'[') return readBracketedName(what);
        const std::u16string_view word = peekWord();
        if (word.empty()) fail(what + "含有不允许的字符");
        if (isKeyword(word)) fail(what + "缺失，或与关键字同名而没有用方括号括起");
        if (word.size() > kMaxNameLength) fail(what + "太长");
        pos_ += word.size();
        if (!atEnd() && !text::isBlank(text_[pos_]) && text_[pos_] != u';') {
            fail(what + "含有不允许的字符");
        }
        return std::u16string(word);
    }

    std::u16string readBracketedName(const std::string& what) {
        ++pos_;  // '['
        const std::size_t start = pos_;
        while (!atEnd() && text_[pos_] != u']') {
            const char16_t c = text_[pos_];
            if (c == u'[' || c < 0x20 || c == 0x7F) fail(what + "含有不允许的字符");
            ++pos_;
        }
        if (atEnd()) fail(what + "缺少右方括号");
        const std::u16string_view name = text_.substr(start, pos_ - start);
        ++pos_;  // ']'
        if (name.empty()) fail(what + "为空");
        if (name.size() > kMaxNameLength) fail(what + "太长");
        return std::u16string(name);
    }

    std::u16string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

SelectCommand parseSelectCommand(std::u16string_view text) { return Parser(text).parse(); }

}  // namespace db
