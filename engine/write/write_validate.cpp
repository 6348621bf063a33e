#include "engine/write/write_validate.h"

#include <set>

#include "engine/jet_error.h"
#include "engine/jet_format.h"
#include "engine/text/text_codec.h"
#include "engine/text/utf8_text.h"
#include "system/text/ascii_case.h"

namespace jet {

namespace {

std::u16string foldCase(std::u16string name) {
    for (char16_t& unit : name) unit = text::foldAsciiCase(unit);
    return name;
}

// Access's naming rules: 1 to kMaxNameLength characters, no leading blank, no control characters
// and none of . ! ` [ ] (they are the punctuation of its expressions).
void checkName(const std::u16string& name, const std::string& what) {
    if (name.empty()) throw Error(what + "不能为空。");
    const std::string shown = "“" + utf8FromUtf16(name) + "”";
    if (name.size() > kMaxNameLength) {
        throw Error(what + shown + "超过 " + std::to_string(kMaxNameLength) + " 个字符。");
    }
    if (name.front() == u' ') throw Error(what + shown + "不能以空格开头。");
    for (const char16_t unit : name) {
        if (unit < 0x20 || unit == u'.' || unit == u'!' || unit == u'`' || unit == u'[' ||
            unit == u']') {
            throw Error(what + shown + "含有不允许的字符（控制字符或 . ! ` [ ]）。");
        }
    }
}

// The value types of calculated columns the writer stores (as Access computes them).
bool calculatedTypeWritable(ColumnType type) {
    switch (type) {
        case ColumnType::Boolean:
        case ColumnType::Integer:
        case ColumnType::Long:
        case ColumnType::BigInt:
        case ColumnType::Currency:
        case ColumnType::Double:
        case ColumnType::DateTime:
        case ColumnType::Numeric:
        case ColumnType::Text:
        case ColumnType::Memo:
            return true;
        default:
            return false;
    }
}

}  // namespace

void validateNewTable(const NewTable& table, const WriteOptions& options) {
    checkName(table.name, "表名");
    if (foldCase(table.name).starts_with(u"msys")) {
        throw Error("表名“" + utf8FromUtf16(table.name) + "”以 MSys 开头，这是系统表的保留前缀。");
    }
    if (table.columns.empty()) throw Error("表“" + utf8FromUtf16(table.name) + "”没有列。");
    if (table.columns.size() > kMaxColumns) {
        throw Error("一个表最多 " + std::to_string(kMaxColumns) + " 列。");
    }
    std::set<std::u16string> seen;
    const bool ace = formatForVersion(options.version) == &kAce;
    for (const NewColumn& column : table.columns) {
        checkName(column.name, "列名");
        if (!seen.insert(foldCase(column.name)).second) {
            throw Error("列名“" + utf8FromUtf16(column.name) + "”重复。");
        }
        if (column.calculated) {
            if (!ace || !calculatedTypeWritable(column.type) ||
                !isKnownType(static_cast<std::uint8_t>(column.calculated->definedAs))) {
                throw Error("计算列“" + utf8FromUtf16(column.name) + "”不受支持。");
            }
            continue;
        }
        switch (column.type) {
            case ColumnType::Long:
            case ColumnType::Memo:
                break;
            case ColumnType::Text:
                if (column.textLength < 1 || column.textLength > kMaxTextLength) {
                    throw Error("文本列“" + utf8FromUtf16(column.name) + "”的长度须在 1 到 " +
                                std::to_string(kMaxTextLength) + " 之间。");
                }
                break;
            default:
                if (ace && isAceOnlyType(column.type)) break;
                throw Error("列“" + utf8FromUtf16(column.name) +
                            "”的类型不受支持（只能是长整型、文本或备注）。");
        }
    }
}

void validateOptions(const WriteOptions& options) {
    const Format* format = formatForVersion(options.version);
    if (format != &kJet4 && format != &kAce) {
        throw Error("不能写格式版本 " + std::to_string(options.version) + " 的数据库。");
    }
    if (format == &kAce && (!options.password.empty() || options.encodePages)) {
        throw Error("ACE 数据库的密码是加密，这里不能写。");
    }
    validatePassword(options.password);
}

void validatePassword(const std::u16string& password) {
    if (password.size() > kMaxPasswordLength) {
        throw Error("数据库密码最多 " + std::to_string(kMaxPasswordLength) + " 个字符。");
    }
    if (password.find(u'\0') != std::u16string::npos) throw Error("数据库密码不能含有空字符。");
}

}  // namespace jet
