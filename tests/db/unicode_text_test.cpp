/*
 * Checks how jet::utf16FromUtf8 decodes valid and malformed UTF-8, with one named case per kind of
 * fault.
 */
#include <gtest/gtest.h>

#include "engine/text/utf8_text.h"

namespace {

struct Decoding {
    const char* what;
    std::string utf8;
    std::u16string utf16;
};

// GoogleTest finds this overload through the namespace of Decoding and prints the case name in
// place of the members.
void PrintTo(const Decoding& c, std::ostream* out) { *out << c.what; }

class Utf8Decoding : public testing::TestWithParam<Decoding> {};

TEST_P(Utf8Decoding, ReplacesOnlyTheBadBytes) {
    EXPECT_EQ(jet::utf16FromUtf8(GetParam().utf8), GetParam().utf16);
}

// A cut-off but valid prefix becomes one U+FFFD, so E4 B8 gives one. Bytes that cannot form a
// sequence are replaced singly: A0 may not follow ED, so ED A0 80 gives three.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Decoding,
    testing::Values(Decoding{"Valid", "a一\U00020000", u"a一\U00020000"},
                    Decoding{"StrayContinuation", "a\x80z", u"a\uFFFDz"},
                    Decoding{"Overlong", "\xC0\xAF!", u"\uFFFD\uFFFD!"},
                    Decoding{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                    Decoding{"AboveUnicode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                    Decoding{"TruncatedAtEnd", "x\xE4\xB8", u"x\uFFFD"},
                    Decoding{"TruncatedBeforeAscii", "\xE4\xB8z", u"\uFFFDz"}),
    [](const testing::TestParamInfo<Decoding>& info) { return std::string(info.param.what); });

}  // namespace
