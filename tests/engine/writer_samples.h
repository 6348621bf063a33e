#pragma once

// Tables that exercise every corner of the writer: shared by the round trips through our own
// reader and by the cross-checks against the independent readers.

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/date_time.h"
#include "engine/jet_writer.h"

namespace writer_samples {

struct Sample {
    std::string name;
    jet::NewTable table;
    jet::WriteOptions options;
};

// Test names show the sample's name instead of its bytes.
inline void PrintTo(const Sample& sample, std::ostream* out) { *out << sample.name; }

inline jet::Value text(std::u16string s) { return jet::Value(std::move(s)); }
inline jet::Value number(std::int64_t n) { return jet::Value(n); }
inline const jet::Value kNull{};

// `count` characters cycling through a stretch of CJK ideographs (none with a zero low byte
// except where the cycle meets one, which the callers rely on to force plain storage).
inline std::u16string cjk(std::size_t count, char16_t first = u'\u4E01') {
    std::u16string s;
    for (std::size_t i = 0; i < count; ++i) s.push_back(static_cast<char16_t>(first + i % 200));
    return s;
}

inline std::u16string ascii(std::size_t count) {
    std::u16string s;
    for (std::size_t i = 0; i < count; ++i) s.push_back(static_cast<char16_t>(u'a' + i % 26));
    return s;
}

inline jet::WriteOptions plainOptions() {
    jet::WriteOptions options;
    options.creationDate = 45123.625;
    return options;
}

inline jet::NewTable trickyTexts() {
    jet::NewTable table{u"questions",
                        {{u"ID", jet::ColumnType::Long},
                         {u"QUESTION", jet::ColumnType::Memo},
                         {u"ANSWER", jet::ColumnType::Memo},
                         {u"TITLE", jet::ColumnType::Text, 50}},
                        {}};
    auto& rows = table.rows;
    rows.push_back({kNull, kNull, kNull, kNull});
    rows.push_back({number(1), text(u""), text(u""), text(u"")});
    // Units whose low byte is zero cannot be written compressed.
    rows.push_back({number(2), text(u"一二三，一去二三里"), text(u"儀"), text(u"一")});
    rows.push_back({number(3), text(u"\uFEFF床前明月光"), text(u"\uFEFFabc"), text(u"\uFEFF")});
    // U+20000 is D840 DC00: its low surrogate has a zero low byte.
    rows.push_back({number(4), text(u"\U00020000\U0001D11E 诗"), text(u"😀"), text(u"\U00020000")});
    rows.push_back({number(5), text(u"Li Bai 李白 wrote 静夜思 in 726"),
                    text(u"tab\there\nnew line\\back\rslash"), text(u"ASCII only")});
    rows.push_back({number(6), text(u"café ü \u00FF\u0001"), text(u"é"), text(u"x")});
    rows.push_back({number(std::numeric_limits<std::int32_t>::min()), text(u"min"), text(u"-"),
                    text(ascii(50))});
    rows.push_back({number(std::numeric_limits<std::int32_t>::max()), text(u"max"), text(u"+"),
                    text(cjk(50))});
    // Long values at the edges of inline (64 bytes), one row (4076 bytes) and chains.
    rows.push_back({number(10), text(cjk(32)), text(cjk(33)), kNull});
    rows.push_back({number(11), text(cjk(2038)), text(cjk(2039)), kNull});
    rows.push_back({number(12), text(ascii(64)), text(ascii(1024)), kNull});
    rows.push_back({number(13), text(ascii(1025)), text(ascii(4077)), kNull});
    // A 60 KB memo: a chain of about fifteen rows.
    rows.push_back({number(14), text(cjk(30000)), text(ascii(60000)), text(u"长")});
    rows.push_back({number(15), text(u"Line one\r\nline two\n\n"), text(u" "), text(u"\t")});
    return table;
}

inline jet::NewTable manyRows(std::size_t count) {
    jet::NewTable table{u"questions",
                        {{u"ID", jet::ColumnType::Long},
                         {u"QUESTION", jet::ColumnType::Memo},
                         {u"ANSWER", jet::ColumnType::Memo}},
                        {}};
    for (std::size_t i = 0; i < count; ++i) {
        const auto id = static_cast<std::int64_t>(i + 1);
        std::u16string question = u"第" + cjk(3, static_cast<char16_t>(u'\u4E10' + i % 50)) +
                                  u"题：" + cjk(30, static_cast<char16_t>(u'\u5E01' + i % 300));
        std::u16string answer = cjk(1 + i % 40, static_cast<char16_t>(u'\u6201' + i % 100));
        table.rows.push_back({i % 100 == 99 ? kNull : number(id), text(std::move(question)),
                              text(std::move(answer))});
    }
    return table;
}

// Every answer fills a long-value page of its own, so the table's few data pages lie further
// apart than an inline usage map reaches: both the table and the answer column need
// reference maps.
inline jet::NewTable spreadOutPages() {
    jet::NewTable table = manyRows(700);
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        table.rows[i][2] = text(cjk(2000, static_cast<char16_t>(u'\u7001' + i % 100)));
    }
    return table;
}

// Enough columns that the table definition needs a second page.
inline jet::NewTable wideTable() {
    jet::NewTable table{u"wide", {{u"ID", jet::ColumnType::Long}}, {}};
    for (int c = 1; c < 130; ++c) {
        const std::u16string name = u"Column_" +
                                    std::u16string(1, static_cast<char16_t>(u'A' + c / 26)) +
                                    std::u16string(1, static_cast<char16_t>(u'a' + c % 26));
        const jet::ColumnType type = c % 3 == 0   ? jet::ColumnType::Memo
                                     : c % 3 == 1 ? jet::ColumnType::Text
                                                  : jet::ColumnType::Long;
        table.columns.push_back({name, type, 10});
    }
    for (int r = 0; r < 5; ++r) {
        std::vector<jet::Value> row{number(r)};
        for (std::size_t c = 1; c < table.columns.size(); ++c) {
            if ((r + c) % 7 == 0) {
                row.push_back(kNull);
            } else if (table.columns[c].type == jet::ColumnType::Long) {
                row.push_back(number(static_cast<std::int64_t>(r * 1000 + c)));
            } else {
                row.push_back(text(cjk(1 + (r + c) % 10)));
            }
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

// An .accdb file of the given ACE version (2 to 6).
inline jet::WriteOptions aceOptions(std::uint32_t version) {
    jet::WriteOptions options = plainOptions();
    options.version = version;
    return options;
}

// A table of an .accdb file that holds, beside the bank's columns, a column of each type only ACE
// has and calculated columns of the kinds Access makes, some defined with a type other than
// their values' (as Access defines them): every value reads back as written.
inline jet::NewTable aceColumnTypes() {
    using jet::ColumnType;
    const auto calculated = [](std::u16string name, ColumnType valueType, ColumnType definedAs) {
        jet::NewColumn column{std::move(name), valueType};
        column.calculated = jet::NewColumn::Calculated{definedAs};
        return column;
    };
    jet::NewTable table{u"questions",
                        {{u"ID", ColumnType::Long},
                         {u"QUESTION", ColumnType::Memo},
                         {u"ANSWER", ColumnType::Memo},
                         {u"Big", ColumnType::BigInt},
                         {u"Stamp", ColumnType::DateTimeExtended},
                         {u"Files", ColumnType::Complex},
                         calculated(u"Title", ColumnType::Text, ColumnType::Text),
                         calculated(u"Both", ColumnType::Memo, ColumnType::Text),
                         calculated(u"Pay", ColumnType::Currency, ColumnType::Double),
                         calculated(u"Rich", ColumnType::Boolean, ColumnType::Integer),
                         calculated(u"Share", ColumnType::Numeric, ColumnType::Numeric),
                         calculated(u"Length", ColumnType::Long, ColumnType::Long),
                         calculated(u"Half", ColumnType::Double, ColumnType::Double),
                         calculated(u"Day", ColumnType::DateTime, ColumnType::DateTime)},
                        {}};
    const auto stamp = [](std::int64_t days, std::int64_t ticks) {
        return jet::Value(jet::dateTimeExtendedBytes(days, ticks));
    };
    const auto numeric = [](bool negative, std::uint32_t high, std::uint32_t middle,
                            std::uint32_t low, std::uint8_t scale) {
        return jet::Value(jet::Numeric{negative, {0, high, middle, low}, scale});
    };
    auto& rows = table.rows;
    rows.push_back({number(1), text(u"床前明月光"), text(u"疑是地上霜"),
                    number(std::numeric_limits<std::int64_t>::max()), stamp(737954, 459000000000),
                    number(1), text(u"静夜思"), text(cjk(3000)), number(-123456789),
                    jet::Value(true), numeric(false, 0, 0, 50325000, 6), number(5), jet::Value(0.5),
                    jet::Value(45000.75)});
    rows.push_back({number(2), text(u"一去二三里"), text(u"烟村四五家"),
                    number(std::numeric_limits<std::int64_t>::min()), stamp(0, 0), number(0),
                    text(u""), text(u"短"), number(0), jet::Value(false),
                    numeric(true, 7, 0xFFFFFFFF, 1, 28), number(-1), jet::Value(-2.25),
                    jet::Value(-1.25)});
    rows.push_back({number(3), text(u"问"), text(u"答"), kNull, stamp(3652058, 863999999999),
                    number(std::numeric_limits<std::int32_t>::max()), kNull, kNull, kNull, kNull,
                    kNull, kNull, kNull, kNull});
    return table;
}

inline std::vector<Sample> allSamples() {
    std::vector<Sample> samples;
    samples.push_back({"tricky_texts", trickyTexts(), plainOptions()});
    samples.push_back({"three_thousand_rows", manyRows(3000), plainOptions()});
    samples.push_back({"reference_usage_maps", spreadOutPages(), plainOptions()});
    samples.push_back({"two_page_table_definition", wideTable(), plainOptions()});
    jet::WriteOptions encoded = plainOptions();
    encoded.encodePages = true;
    encoded.databaseKey = 0x2A5F9C13;
    encoded.password = u"题库密码\U00020000";
    samples.push_back({"encoded_with_cjk_password", trickyTexts(), encoded});
    jet::WriteOptions longPassword = plainOptions();
    longPassword.password = u"abcdefghij0123456789";
    longPassword.creationDate = 0.25;  // the password mask is zero on day 0
    samples.push_back({"empty_table_twenty_unit_password",
                       {u"questions", {{u"ID", jet::ColumnType::Long}}, {}},
                       longPassword});
    samples.push_back({"ace_2007_tricky_texts", trickyTexts(), aceOptions(2)});
    samples.push_back({"ace_2019_three_thousand_rows", manyRows(3000), aceOptions(6)});
    samples.push_back({"ace_2019_column_types", aceColumnTypes(), aceOptions(6)});
    // The same without the columns that only our reader reads (mdb-reader refuses a table with
    // a Complex column): BigInt and Date/Time Extended beside the bank's.
    jet::NewTable bigAndExtended = aceColumnTypes();
    bigAndExtended.columns.resize(5);
    for (auto& row : bigAndExtended.rows) row.resize(5);
    samples.push_back({"ace_2019_big_numbers_and_extended_dates", bigAndExtended, aceOptions(6)});
    return samples;
}

}  // namespace writer_samples
