#include "engine/read_errors.h"

#include "engine/jet_error.h"

namespace jet::read {

void throwNotJet4(std::string_view why) { throw Error("不是 Jet 4.0 数据库：" + std::string(why)); }

void throwDamagedPage(std::uint32_t page, std::string_view what) {
    throw Error("数据库已损坏：第 " + std::to_string(page) + " 页" + std::string(what));
}

void throwDamagedRow(std::uint32_t page, std::uint32_t row, std::string_view what) {
    throw Error("数据库已损坏：第 " + std::to_string(page) + " 页第 " + std::to_string(row) +
                " 行：" + std::string(what));
}

void throwDamaged(std::string_view what) { throw Error("数据库已损坏：" + std::string(what)); }

namespace {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

}  // namespace jet::read
