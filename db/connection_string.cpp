/*
 * Turns the text of a connection string into a ConnectionSettings in one pass from left to right.
 * The reading methods share one cursor, pos_, and pick up where the one before stopped, so a key
 * has to be read before its value. parse() drives them pair by pair, holds the provider and the
 * data source aside, and checks these two once the whole text is read. The first problem met
 * throws, so a caller gets complete settings or none.
 */
#include "db/connection_string.h"

#include <array>
#include <limits>

#include "db/db_error.h"
#include "engine/text/utf8_text.h"
#include "system/text/ascii_case.h"
#include "system/text/blank.h"
#include "system/text/decimal_integer.h"

namespace db {

namespace {

constexpr std::u16string_view kJetProvider = u"Microsoft.Jet.OLEDB.4.0";

enum class Key { Provider, DataSource, Password, Locale };

struct KnownKey {
    std::u16string_view name;
    Key key;
};

// A new key needs an entry here, a Key value and a case in parse()'s switch. An entry's position
// is also its index into parse()'s seen flags.
constexpr std::array<KnownKey, 4> kKnownKeys{{
    {u"Provider", Key::Provider},
    {u"Data Source", Key::DataSource},
    {u"Jet OLEDB:Database Password", Key::Password},
    {u"Locale Identifier", Key::Locale},
}};

// detail is a fragment without end punctuation; the prefix and the full stop are added here.
[[noreturn]] void fail(const std::string& detail) {
    throw Error("连接字符串无效：" + detail + "。");
}

std::string quoted(std::u16string_view name) { return "“" + jet::utf8FromUtf16(name) + "”"; }

class Parser {
  public:
    explicit Parser(std::u16string_view text) : text_(text) {}

    ConnectionSettings parse() {
        std::array<bool, kKnownKeys.size()> seen{};
        std::optional<std::u16string> provider;
        std::optional<std::u16string> dataSource;
        ConnectionSettings settings;
        while (skipBlanksAndSeparators()) {
            // Texts of the string stay out of every message: a malformed string may have split
            // the password into pieces that look like keys.
            const KnownKey* known = lookUp(readKey());
            if (known == nullptr) fail("含有不支持的关键字");
            std::u16string value = readValue(known->name);
            // lookUp() returns a pointer into kKnownKeys, so its distance from the start is the
            // entry's index: 2 for the password.
            const auto index = static_cast<std::size_t>(known - kKnownKeys.data());
            // Separate flags, rather than a look at the stored value, make an empty first
            // occurrence count as well.
            if (seen[index]) fail("关键字" + quoted(known->name) + "出现了不止一次");
            seen[index] = true;
            switch (known->key) {
                case Key::Provider:
                    provider = std::move(value);
                    break;
                case Key::DataSource:
                    dataSource = std::move(value);
                    break;
                case Key::Password:
                    settings.password = std::move(value);
                    break;
                case Key::Locale:
                    settings.localeIdentifier = parseLocale(value);
                    break;
            }
        }
        // An absent key and an empty value, as in "Provider=;", are refused alike.
        if (!provider || provider->empty()) fail("没有指定提供程序（Provider）");
        if (!text::namesEqual(*provider, kJetProvider)) {
            fail("不支持所指定的提供程序，只支持 Microsoft.Jet.OLEDB.4.0");
        }
        if (!dataSource || dataSource->empty()) fail("没有指定数据库文件（Data Source）");
        settings.dataSource = std::move(*dataSource);
        return settings;
    }

  private:
    // Moves to the start of the next pair; false at the end of the text.
    bool skipBlanksAndSeparators() {
        while (pos_ < text_.size() && (text::isBlank(text_[pos_]) || text_[pos_] == u';')) ++pos_;
        return pos_ < text_.size();
    }

    std::u16string_view readKey() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != u'=' && text_[pos_] != u';') ++pos_;
        const std::u16string_view key = text::trimBlanks(text_.substr(start, pos_ - start));
        // The scan also stops at ";", so a pair without "=" cannot swallow the next one: in
        // "abc;Provider=x" it ends after "abc" and fails here.
        if (pos_ >= text_.size() || text_[pos_] != u'=') fail("有一项缺少“=”");
        if (key.empty()) fail("“=”前面缺少关键字");
        ++pos_;  // '='
        return key;
    }

    // key serves the error messages alone; parse() passes the table's spelling, not the text's.
    std::u16string readValue(std::u16string_view key) {
        while (pos_ < text_.size() && text::isBlank(text_[pos_])) ++pos_;
        // A quote opens a quoted value only as the first character after the blanks. Later on it
        // is ordinary: a"b;c gives the value a"b, and c starts the next pair.
        if (pos_ < text_.size() && text_[pos_] == u'"') return readQuotedValue(key);
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != u';') ++pos_;
        return std::u16string(text::trimBlanks(text_.substr(start, pos_ - start)));
    }

    std::u16string readQuotedValue(std::u16string_view key) {
        ++pos_;  // opening quote
        std::u16string value;
        for (;;) {
            if (pos_ >= text_.size()) fail(quoted(key) + "的值缺少结束引号");
            // pos_ moves on before c is judged, so below text_[pos_] is the character after a
            // quote. For "a""b" the second quote sees a third, adds one quote and skips it, giving
            // a"b.
            const char16_t c = text_[pos_++];
            if (c != u'"') {
                value.push_back(c);
            } else if (pos_ < text_.size() && text_[pos_] == u'"') {
                value.push_back(u'"');
                ++pos_;
            } else {
                break;
            }
        }
        while (pos_ < text_.size() && text::isBlank(text_[pos_])) ++pos_;
        if (pos_ < text_.size() && text_[pos_] != u';') {
            fail(quoted(key) + "的值在结束引号后还有多余的字符");
        }
        return value;
    }

    static const KnownKey* lookUp(std::u16string_view key) {
        // Has to loop by reference: parse() computes an index from the returned address, which
        // must lie in kKnownKeys.
        for (const KnownKey& known : kKnownKeys) {
            if (text::namesEqual(key, known.name)) return &known;
        }
        return nullptr;
    }

    static std::uint32_t parseLocale(std::u16string_view value) {
        const auto number = text::parseDecimal(value, text::Padding::None, text::Sign::NotAllowed,
                                               0, std::numeric_limits<std::uint32_t>::max());
        if (!number) fail("Locale Identifier 的值不是区域标识号");
        return static_cast<std::uint32_t>(*number);
    }

    // A view of the caller's text, which must outlive the parser.
    std::u16string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

ConnectionSettings parseConnectionString(std::u16string_view text) { return Parser(text).parse(); }

}  // namespace db
