// UTF-16 to UTF-8 on long mixed texts, against a one-unit-at-a-time reference: the converter
// takes Chinese text eight or four units at a time (with byte shuffles where the processor has
// them) and short texts through a buffer of its own, so every kind of unit must come out right
// at every position and on both sides of that buffer's size.

#include "engine/utf8_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

void append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string reference(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            append(out, 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            append(out, 0xFFFD);
        } else {
            append(out, c);
        }
    }
    return out;
}

// Mostly Chinese, as a bank is, with every other kind of unit mixed in at random places.
std::u16string mixedText(std::mt19937& random, std::size_t length) {
    std::u16string text;
    while (text.size() < length) {
        const unsigned kind = random() % 16;
        if (kind < 9) {
            text += static_cast<char16_t>(0x4E00 + random() % 0x5000);  // ideograph
        } else if (kind == 9) {
            text += static_cast<char16_t>(random() % 0x80);  // ASCII, NUL included
        } else if (kind == 10) {
            text += static_cast<char16_t>(0x80 + random() % 0x780);  // two bytes
        } else if (kind == 11) {
            text += (random() % 2) ? u'\u0800' : u'\uFFFF';  // three-byte edges
        } else if (kind == 12) {
            text += (random() % 2) ? u'\uD7FF' : u'\uE000';  // around the surrogates
        } else if (kind == 13) {
            text += static_cast<char16_t>(0xD800 + random() % 0x400);  // a pair
            text += static_cast<char16_t>(0xDC00 + random() % 0x400);
        } else {
            text += static_cast<char16_t>(0xD800 + random() % 0x800);  // a lone surrogate
        }
    }
    return text;
}

// Both ways the converter has with Chinese text: the one this processor takes, and the plain one
// that processors without byte shuffles take.
using Converter = std::string (*)(std::u16string_view);

class Utf8FromUtf16Ways : public testing::TestWithParam<Converter> {};

INSTANTIATE_TEST_SUITE_P(BothWays, Utf8FromUtf16Ways,
                         testing::Values(&jet::utf8FromUtf16,
                                         &jet::detail::utf8FromUtf16WithoutShuffles),
                         [](const testing::TestParamInfo<Converter>& info) {
                             return std::string(info.index == 0 ? "ThisProcessor" : "Plain");
                         });

TEST_P(Utf8FromUtf16Ways, MatchesTheReferenceOnMixedTextsOfEveryLength) {
    std::mt19937 random(20261216);
    for (std::size_t length = 0; length < 1100; length += 1 + length / 16) {
        for (int sample = 0; sample < 8; ++sample) {
            const std::u16string text = mixedText(random, length);
            ASSERT_EQ(GetParam()(text), reference(text)) << "length " << text.size();
        }
    }
}

// Chinese texts of every length up to 40 with one unit of every other kind at every position:
// each block of eight or four, each overlapping last block and the step back to one unit at a
// time must see it.
TEST_P(Utf8FromUtf16Ways, ChineseTextWithOneOtherUnitAnywhere) {
    const char16_t others[] = {u'A',      u'\0',  u'\u00E9', u'\u07FF', u'\u0800',
                               u'\uFFFF', 0xD800, 0xDFFF,    u'\uD7FF', u'\uE000'};
    for (std::size_t length = 1; length <= 40; ++length) {
        std::u16string text;
        for (std::size_t i = 0; i < length; ++i) text += static_cast<char16_t>(0x4E00 + 37 * i);
        ASSERT_EQ(GetParam()(text), reference(text)) << "length " << length;
        for (std::size_t at = 0; at < length; ++at) {
            for (const char16_t other : others) {
                std::u16string odd = text;
                odd[at] = other;
                ASSERT_EQ(GetParam()(odd), reference(odd))
                    << "length " << length << ", unit " << int(other) << " at " << at;
            }
        }
    }
}

TEST(Utf8FromUtf16, WellFormedTextRoundTrips) {
    std::mt19937 random(7);
    for (const std::size_t length : {3u, 4u, 5u, 511u, 512u, 513u, 2000u}) {
        std::u16string text = mixedText(random, length);
        for (char16_t& unit : text) {
            if (unit >= 0xD800 && unit <= 0xDFFF) unit = u'字';  // no surrogates at all
        }
        EXPECT_EQ(jet::utf16FromUtf8(jet::utf8FromUtf16(text)), text) << length;
    }
}

}  // namespace
