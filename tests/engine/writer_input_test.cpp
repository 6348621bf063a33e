// What the writer refuses, and how texts are stored.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "engine/jet_writer.h"
#include "engine/text/text_codec.h"
#include "tests/engine/writer_samples.h"

namespace {

using writer_samples::number;
using writer_samples::text;

struct BadInput {
    const char* name;
    std::function<void(jet::NewTable&, jet::WriteOptions&)> spoil;
    const char* messagePart;  // the error names the problem
};

// Test output shows the case's name instead of its bytes.
void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

jet::NewTable baseTable() {
    return {u"questions",
            {{u"ID", jet::ColumnType::Long},
             {u"QUESTION", jet::ColumnType::Memo},
             {u"TITLE", jet::ColumnType::Text, 10}},
            {{number(1), text(u"问"), text(u"题")}, {number(2), text(u"答"), text(u"案")}}};
}

class WriterRefuses : public testing::TestWithParam<BadInput> {};

TEST_P(WriterRefuses, WithAMessageNamingTheProblem) {
    jet::NewTable table = baseTable();
    jet::WriteOptions options = writer_samples::plainOptions();
    GetParam().spoil(table, options);
    try {
        jet::buildDatabase(table, options);
        FAIL() << "accepted";
    } catch (const jet::Error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().messagePart), std::string::npos)
            << e.what();
    }
}

const BadInput kBadInputs[] = {
    {"password_of_21_units", [](auto&, auto& o) { o.password = std::u16string(21, u'密'); },
     "最多 20 个字符"},
    {"password_with_nul", [](auto&, auto& o) { o.password = std::u16string(u"ab\0c", 4); },
     "空字符"},
    {"empty_table_name", [](auto& t, auto&) { t.name.clear(); }, "表名不能为空"},
    {"system_table_name", [](auto& t, auto&) { t.name = u"MSysObjects"; }, "MSys"},
    {"name_with_bracket", [](auto& t, auto&) { t.name = u"a[b]"; }, "不允许的字符"},
    {"name_of_65_chars", [](auto& t, auto&) { t.name = std::u16string(65, u'名'); }, "64"},
    {"no_columns",
     [](auto& t, auto&) {
         t.columns.clear();
         t.rows.clear();
     },
     "没有列"},
    {"duplicate_column_in_other_case", [](auto& t, auto&) { t.columns[1].name = u"id"; }, "重复"},
    {"unsupported_column_type", [](auto& t, auto&) { t.columns[1].type = jet::ColumnType::Double; },
     "不受支持"},
    {"text_length_zero", [](auto& t, auto&) { t.columns[2].textLength = 0; }, "1 到 255"},
    {"text_longer_than_column",
     [](auto& t, auto&) { t.rows[1][2] = text(std::u16string(11, u'长')); }, "第 2 行“TITLE”列"},
    {"long_out_of_range", [](auto& t, auto&) { t.rows[0][0] = number(2147483648LL); }, "超出范围"},
    {"text_in_long_column", [](auto& t, auto&) { t.rows[0][0] = text(u"1"); }, "应为整数"},
    {"number_in_text_column", [](auto& t, auto&) { t.rows[0][1] = number(1); }, "应为文本"},
    {"missing_value", [](auto& t, auto&) { t.rows[1].pop_back(); }, "值个数"},
    {"feff_first_with_zero_low_byte", [](auto& t, auto&) { t.rows[0][1] = text(u"\uFEFF一"); },
     "U+FEFF"},
    {"row_longer_than_a_page",
     [](auto& t, auto&) {
         t.columns = {};
         t.rows = {{}};
         for (int c = 0; c < 9; ++c) {
             t.columns.push_back(
                 {u"T" + std::u16string(1, char16_t(u'0' + c)), jet::ColumnType::Text, 255});
             t.rows[0].push_back(text(std::u16string(230, u'满')));
         }
     },
     "太长"},
};

INSTANTIATE_TEST_SUITE_P(Cases, WriterRefuses, testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.name); });

// --- texts ------------------------------------------------------------------------------------

struct TextCase {
    const char* name;
    std::u16string text;
    jet::TextStorage storage;
    bool compressed;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class TextStorage : public testing::TestWithParam<TextCase> {};

TEST_P(TextStorage, PicksTheFormAndDecodesBack) {
    const TextCase& c = GetParam();
    const auto bytes = jet::encodeText(c.text, c.storage);
    const bool compressed = bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
    EXPECT_EQ(compressed, c.compressed);
    EXPECT_EQ(jet::decodeText(bytes), c.text);
    if (compressed) {
        // Readers split the stream on 00 bytes: a run never holds one inside a unit.
        bool narrow = true;
        for (std::size_t i = 2; i < bytes.size();) {
            if (bytes[i] == 0) {
                narrow = !narrow;
                ++i;
            } else if (narrow) {
                ++i;
            } else {
                ASSERT_LT(i + 1, bytes.size());
                EXPECT_NE(bytes[i + 1], 0) << "unit at " << i;
                i += 2;
            }
        }
    }
}

const jet::TextStorage kMemo{.compressible = true, .memo = true};
const jet::TextStorage kText{.compressible = true, .memo = false};
const jet::TextStorage kNever{.compressible = false, .memo = false};

const TextCase kTextCases[] = {
    {"ascii", u"hello world", kText, true},
    {"empty", u"", kText, false},
    {"cjk_only_no_gain", u"床前明月光", kText, false},
    {"mixed_shorter_compressed", u"Li Bai 李白 wrote Jing Ye Si", kText, true},
    {"low_byte_zero_stays_plain", u"hello 一 world", kText, false},
    {"u0100_stays_plain", u"abc\u0100def", kText, false},
    {"non_bmp_with_dc00_stays_plain", u"ab\U00020000cd", kText, false},
    {"non_bmp_ok_compressed", u"abcdef \U0001D11E", kText, true},
    {"feff_first_is_always_compressed", u"\uFEFF床前明月光", kText, true},
    {"feff_alone", u"\uFEFF", kText, true},
    {"feff_first_even_in_long_memo", u"\uFEFF" + std::u16string(2000, u'x'), kMemo, true},
    {"memo_of_1024_compressed", std::u16string(1024, u'x'), kMemo, true},
    {"memo_over_1024_plain", std::u16string(1025, u'x'), kMemo, false},
    {"column_without_compression", u"plain ascii", kNever, false},
    {"latin1_high", u"caf\u00E9 \u00FF\u00FE", kText, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, TextStorage, testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
