#include "engine/utf8_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__GNUC__) && defined(__x86_64__)
#include <tmmintrin.h>
#define VARNELO_UTF8_SHUFFLES 1
#else
#define VARNELO_UTF8_SHUFFLES 0
#endif

namespace jet {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool isSurrogate(unsigned c) { return (c & 0xF800) == 0xD800; }

// Bytes the UTF-8 form of `text` takes, an unpaired surrogate counting as U+FFFD. Every unit
// counts as 1 to 3 bytes, eight units at a time in a loop the compiler turns into vector code; a
// surrogate pair, 3 + 3 so far, is corrected to its 4 in a second pass that only texts with
// surrogates need.
std::size_t utf8Length(std::u16string_view text) {
    constexpr std::size_t kBlock = 8;
    const char16_t* units = text.data();
    const std::size_t size = text.size();
    std::size_t bytes = 0;
    unsigned surrogates = 0;
    std::size_t i = 0;
    for (; i + kBlock <= size; i += kBlock) {
        unsigned block = 0;
        for (std::size_t k = 0; k < kBlock; ++k) {
            const unsigned c = units[i + k];
            block += 1 + (c >= 0x80) + (c >= 0x800);
            surrogates |= isSurrogate(c);
        }
        bytes += block;
    }
    for (; i < size; ++i) {
        const unsigned c = units[i];
        bytes += 1 + (c >= 0x80) + (c >= 0x800);
        surrogates |= isSurrogate(c);
    }
    if (surrogates == 0) return bytes;
    for (i = 0; i + 1 < size; ++i) {
        if (isHighSurrogate(units[i]) && isLowSurrogate(units[i + 1])) {
            bytes -= 2;
            ++i;
        }
    }
    return bytes;
}

void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

#if defined(__GNUC__)
// GCC and Clang: eight units per step in vector registers while all eight take three bytes
// (Chinese text). Each unit becomes a four-byte lane 0 | b2 b1 b0, two lanes are joined into
// their six bytes, and each six bytes go out in one eight-byte store.
using EightUnits = std::uint16_t __attribute__((vector_size(16)));
using FourUnits = std::uint16_t __attribute__((vector_size(8)));
using FourLanes = std::uint32_t __attribute__((vector_size(16)));
using TwoPairs = std::uint64_t __attribute__((vector_size(16)));

// Whether every unit is at least U+0800 (a bit of F800 set) and no surrogate (top five bits
// 11011).
template <typename Units>
bool allThreeByteUnits(Units units) {
    const Units top = units & 0xF800;
    const Units bad = (top == 0) | (top == 0xD800);
    std::uint64_t halves[sizeof bad / 8];
    std::memcpy(halves, &bad, sizeof halves);
    std::uint64_t any = 0;
    for (const std::uint64_t half : halves) any |= half;
    return any == 0;
}

// Four units' twelve bytes at `to`; writes two bytes more.
void putFourThreeByteUnits(FourUnits four, char* to) {
    const FourLanes c = __builtin_convertvector(four, FourLanes);
    const FourLanes lanes =
        (0xE0 | (c >> 12)) | (0x8000 | ((c << 2) & 0x3F00)) | (0x800000 | ((c << 16) & 0x3F0000));
    TwoPairs pairs;
    std::memcpy(&pairs, &lanes, sizeof pairs);
    // Lane 2k in the low half of pair k, lane 2k+1 in its high half: the first's three bytes,
    // then the second's.
    pairs = (pairs & 0xFFFFFF) | ((pairs >> 8) & 0xFFFFFF000000);
    std::uint64_t out[2];
    std::memcpy(out, &pairs, sizeof out);
    std::memcpy(to, &out[0], sizeof out[0]);
    std::memcpy(to + 6, &out[1], sizeof out[1]);
}

// N (4 or 8) units at `from`, all taking three bytes, as 3N bytes at `to`; writes two bytes
// more. False, writing nothing, when one of them takes another length.
template <std::size_t N>
bool putThreeByteUnits(const char16_t* from, char* to) {
    using Units = std::conditional_t<N == 8, EightUnits, FourUnits>;
    Units units;
    std::memcpy(&units, from, sizeof units);
    if (!allThreeByteUnits(units)) return false;
    for (std::size_t k = 0; k < N; k += 4) {
        FourUnits four;
        std::memcpy(&four, from + k, sizeof four);
        putFourThreeByteUnits(four, to + 3 * k);
    }
    return true;
}

// Converts units from `i` on while eight (then four) at a time take three bytes each; returns
// where it stopped. A tail shorter than a block is done as the last block again, overlapping
// units this run has written already, so that each of them took three bytes too.
std::size_t putThreeByteRun(const char16_t* units, std::size_t i, std::size_t size, char*& to) {
    if constexpr (std::endian::native == std::endian::little) {
        const std::size_t start = i;
        for (; i + 8 <= size; i += 8, to += 24) {
            if (!putThreeByteUnits<8>(units + i, to)) return i;
        }
        if (i == size) return i;
        if (i - start >= 8) {
            if (!putThreeByteUnits<8>(units + size - 8, to - 3 * (i - (size - 8)))) return i;
        } else {
            if (i + 4 > size || !putThreeByteUnits<4>(units + i, to)) return i;
            i += 4;
            to += 12;
            if (i == size) return i;
            if (!putThreeByteUnits<4>(units + size - 4, to - 3 * (i - (size - 4)))) return i;
        }
        to += 3 * (size - i);
        return size;
    }
    return i;
}
#else
std::size_t putThreeByteRun(const char16_t*, std::size_t i, std::size_t, char*&) { return i; }
#endif

#if VARNELO_UTF8_SHUFFLES
// With SSSE3 (nearly every x86-64 processor in use) a byte shuffle puts each unit's three bytes
// in place in one instruction. Each unit becomes lead 0xE0 | c >> 12 and two continuation bytes
// of six bits each; as 32-bit lanes "lead, 0, middle, last" the shuffle drops every second byte
// of zeros, and eight units leave as one 16-byte and one 8-byte store.
// Always stores 24 bytes at `to` as if each of the eight units at `from` took three, and returns
// how many of them, from the first, really do: only those units' bytes are right.
__attribute__((target("ssse3"))) std::size_t putEightShuffled(const char16_t* from, char* to) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i top = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xF800)));
    const __m128i notThreeBytes =
        _mm_or_si128(_mm_cmpeq_epi16(top, _mm_setzero_si128()),
                     _mm_cmpeq_epi16(top, _mm_set1_epi16(static_cast<short>(0xD800))));
    const unsigned bad = static_cast<unsigned>(_mm_movemask_epi8(notThreeBytes));  // 2 bits a unit
    const __m128i lead = _mm_or_si128(_mm_srli_epi16(units, 12), _mm_set1_epi16(0xE0));
    const __m128i middle = _mm_and_si128(_mm_srli_epi16(units, 6), _mm_set1_epi16(0x3F));
    const __m128i last = _mm_slli_epi16(_mm_and_si128(units, _mm_set1_epi16(0x3F)), 8);
    const __m128i rest =
        _mm_or_si128(_mm_or_si128(middle, last), _mm_set1_epi16(static_cast<short>(0x8080)));
    const __m128i drop = _mm_setr_epi8(0, 2, 3, 4, 6, 7, 8, 10, 11, 12, 14, 15, -1, -1, -1, -1);
    const __m128i first = _mm_shuffle_epi8(_mm_unpacklo_epi16(lead, rest), drop);   // 12 bytes
    const __m128i second = _mm_shuffle_epi8(_mm_unpackhi_epi16(lead, rest), drop);  // 12 bytes
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_or_si128(first, _mm_slli_si128(second, 12)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + 16), _mm_srli_si128(second, 4));
    return bad == 0 ? 8 : static_cast<std::size_t>(__builtin_ctz(bad)) / 2;
}

// putThreeByteRun with the shuffle for blocks of eight, stopping right at the first unit that
// takes another length; fewer than eight units left take the four-unit steps of the plain way.
// A last block that would run past the end is taken as the last eight units instead, again over
// units of this run (three bytes each, so written the same). A block writes 24 bytes wherever it
// stops, which the room of three bytes per unit holds: the output before unit k is never longer
// than 3k bytes.
__attribute__((target("ssse3"))) std::size_t putThreeByteRunShuffled(const char16_t* units,
                                                                     std::size_t i,
                                                                     std::size_t size, char*& to) {
    if (size - i < 8) return putThreeByteRun(units, i, size, to);
    while (i < size) {
        const std::size_t block = std::min(i, size - 8);
        char* const blockTo = to - 3 * (i - block);
        const std::size_t good = putEightShuffled(units + block, blockTo);
        if (block + good <= i) return i;  // unit i itself takes another length
        to = blockTo + 3 * good;
        i = block + good;
        if (good < 8) return i;
    }
    return i;
}

bool processorHasShuffles() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return has;
}
#endif

void putThreeBytes(char*& to, char32_t c) {
    to[0] = static_cast<char>(0xE0 | (c >> 12));
    to[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    to[2] = static_cast<char>(0x80 | (c & 0x3F));
    to += 3;
}

// Bytes writeUtf8 may write past the end of what it converts: it stores six bytes at a time
// as eight.
constexpr std::size_t kSlack = 2;

using RunOfThreeByteUnits = std::size_t (*)(const char16_t*, std::size_t, std::size_t, char*&);

// Writes the UTF-8 form of `text` to `to`, which has room for 3 bytes per unit and kSlack more,
// and returns where it ends. `Run` converts the runs of three-byte units.
template <RunOfThreeByteUnits Run>
char* writeUtf8(std::u16string_view text, char* to) {
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
        // A run takes at least four units; the last few go one at a time.
        if (size - i >= 4) i = Run(text.data(), i, size, to);
        if (i == size) break;
        const char16_t c = text[i];
        if (c >= 0x800 && !isSurrogate(c)) {
            putThreeBytes(to, c);
        } else if (c < 0x80) {
            *to++ = static_cast<char>(c);
        } else if (c < 0x800) {
            to[0] = static_cast<char>(0xC0 | (c >> 6));
            to[1] = static_cast<char>(0x80 | (c & 0x3F));
            to += 2;
        } else if (isHighSurrogate(c) && i + 1 < size && isLowSurrogate(text[i + 1])) {
            const char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
            to[0] = static_cast<char>(0xF0 | (cp >> 18));
            to[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            to[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            to[3] = static_cast<char>(0x80 | (cp & 0x3F));
            to += 4;
        } else {
            putThreeBytes(to, kReplacement);
        }
    }
    return to;
}

// Texts are converted this many units at a time in a buffer on the stack, which stays in the
// cache, and copied from there into the string.
constexpr std::size_t kChunkUnits = 512;

template <RunOfThreeByteUnits Run>
std::string convert(std::u16string_view text) {
    char buffer[3 * kChunkUnits + kSlack];
    if (text.size() <= kChunkUnits) return std::string(buffer, writeUtf8<Run>(text, buffer));
    std::string out;
    out.reserve(utf8Length(text));
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = std::min(kChunkUnits, text.size() - i);
        // A surrogate pair stays in one chunk, or each half would become U+FFFD.
        if (i + n < text.size() && isHighSurrogate(text[i + n - 1])) --n;
        out.append(buffer, writeUtf8<Run>(text.substr(i, n), buffer));
        i += n;
    }
    return out;
}

}  // namespace

// The bank converts every question this way at start-up; a question fits one chunk, so its
// string is allocated once, at its final size.
std::string utf8FromUtf16(std::u16string_view text) {
#if VARNELO_UTF8_SHUFFLES
    if (processorHasShuffles()) return convert<putThreeByteRunShuffled>(text);
#endif
    return convert<putThreeByteRun>(text);
}

namespace detail {

std::string utf8FromUtf16WithoutShuffles(std::u16string_view text) {
    return convert<putThreeByteRun>(text);
}

}  // namespace detail

std::u16string utf16FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Length and the smallest code point each form may carry (anything below is overlong).
        std::size_t length = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, cp = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, cp = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, cp = lead & 0x07, minimum = 0x10000;
        }
        std::size_t taken = 1;
        bool valid = length != 0;
        while (valid && taken < length) {
            if (i + taken >= text.size()) {
                valid = false;
                break;
            }
            const auto next = static_cast<std::uint8_t>(text[i + taken]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
            ++taken;
        }
        if (valid && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
            valid = false;
            taken = 1;
        }
        if (valid) {
            appendUtf16(out, cp);
            i += length;
        } else {
            // A truncated sequence becomes one replacement, a bad byte one each; the good text
            // after it stays intact.
            out.push_back(static_cast<char16_t>(kReplacement));
            i += taken;
        }
    }
    return out;
}

bool isWellFormedUtf16(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            ++i;
        } else if (isHighSurrogate(text[i]) || isLowSurrogate(text[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace jet
