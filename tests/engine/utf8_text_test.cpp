// UTF-16 <-> UTF-8: every length of UTF-8 sequence, surrogate pairs, and what becomes U+FFFD.

#include "engine/text/utf8_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

struct Case {
    std::u16string utf16;
    std::string utf8;
};

TEST(Utf8FromUtf16, EachKindOfUnit) {
    const Case cases[] = {
        {u"", ""},
        {std::u16string(u"A\0B", 3), std::string("A\0B", 3)},
        {u"\u00E9\u07FF", "\xC3\xA9\xDF\xBF"},
        {u"\u0800\uFFFF", "\xE0\xA0\x80\xEF\xBF\xBF"},
        {u"床前明月光", "床前明月光"},
        {u"\U0002A6A5x", "\xF0\xAA\x9A\xA5x"},                        // a pair
        {std::u16string(1, char16_t(0xD800)), "\xEF\xBF\xBD"},        // a lone high half
        {std::u16string{char16_t(0xDC00), u'字'}, "\xEF\xBF\xBD字"},  // a lone low half
        {std::u16string{u'字', char16_t(0xD83D)}, "字\xEF\xBF\xBD"},  // a high half at the end
    };
    for (const Case& c : cases) EXPECT_EQ(jet::utf8FromUtf16(c.utf16), c.utf8);
}

TEST(Utf16FromUtf8, MalformedBytesBecomeReplacements) {
    const Case cases[] = {
        {u"字", "字"},
        {u"\U0002A6A5", "\xF0\xAA\x9A\xA5"},
        {u"a一\U00020000", "a一\U00020000"},
        {u"\uFFFDa",
         "\x80"
         "a"},                                    // stray continuation byte
        {u"\uFFFD\uFFFD", "\xC0\xAF"},            // overlong
        {u"\uFFFD\uFFFD\uFFFD", "\xED\xA0\x80"},  // encoded surrogate
        {u"\uFFFD", "\xE5\xAD"},                  // truncated
        {u"\uFFFDz",
         "\xE5\xAD"
         "z"},                                              // truncated, the next character kept
        {u"\uFFFD\uFFFD\uFFFD\uFFFD", "\xF4\x90\x80\x80"},  // past U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(jet::utf16FromUtf8(c.utf8), c.utf16) << c.utf8;
}

TEST(Utf8FromUtf16, WellFormedTextRoundTrips) {
    std::mt19937 random(7);
    std::u16string text;
    while (text.size() < 5000) {
        char16_t unit = static_cast<char16_t>(random());
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            text += static_cast<char16_t>(0xD800 + random() % 0x400);
            unit = static_cast<char16_t>(0xDC00 + random() % 0x400);
        }
        text += unit;
    }
    EXPECT_TRUE(jet::isWellFormedUtf16(text));
    EXPECT_EQ(jet::utf16FromUtf8(jet::utf8FromUtf16(text)), text);
}

}  // namespace
